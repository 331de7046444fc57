# Lays out the Firebird configuration folder that the programs point FIREBIRD at
# before their first connection. SuperClassic lets the launcher, the client, a
# command-line run and a test's checking connection share the local file.
function(quillmar_firebird_config dir)
  set(fb_root /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/firebird/3.0)
  if(NOT EXISTS ${fb_root}/plugins)
    file(GLOB fb_root LIST_DIRECTORIES true /usr/lib/*/firebird/3.0)
  endif()
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/firebird.conf
    "# Written by the build: shared embedded access to the local file.\n"
    "ServerMode = SuperClassic\n"
    "ExternalFileAccess = None\n"
    "UdfAccess = None\n"
    "# A server that accepts the connection and never answers gives up after\n"
    "# this many seconds instead of the client's default three minutes; a slow\n"
    "# line still connects well within it.\n"
    "ConnectionTimeout = 30\n")
  foreach(entry plugins intl firebird.msg plugins.conf)
    if(NOT EXISTS ${dir}/${entry})
      file(CREATE_LINK ${fb_root}/${entry} ${dir}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()
