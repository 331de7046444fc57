#pragma once

#include <QString>

// The real servers started by scripts/start-test-servers, as described in
// $QUILLMAR_PEERS/peers.ini. Keys of the file in brackets.
struct Peers {
    struct Firebird {
        QString host;         // [firebird] host
        int port = 0;         // [firebird] port
        QString user;         // [firebird] user
        QString passwordFile; // [firebird] password_file (ISC_PASSWORD=... line)
        QString dataDir;      // [firebird] data_dir, writable by the server

        // Read from passwordFile on each call; throws std::runtime_error.
        QString password() const;
    };
    struct Ftp {
        QString host;     // [ftp] host
        int port = 0;     // [ftp] port
        QString user;     // [ftp] user
        QString password; // [ftp] password
        QString root;     // [ftp] root, the account's folder on disk
    };
    struct Smtp {
        QString host;          // [smtp] host (127.0.0.1)
        QString name;          // [smtp] name (localhost), the certificate's name
        int port = 0;          // [smtp] port, STARTTLS offered
        int portSemTls = 0;    // [smtp] port_sem_tls, no STARTTLS
        int portTlsAntigo = 0; // [smtp] port_tls_antigo, STARTTLS capped at TLS 1.1
        QString caFile;        // [smtp] ca_file, the CA that signed the certificate
        QString user;          // [smtp] user
        QString password;      // [smtp] password
        QString mailDir;       // [smtp] mail_dir, one .eml (and .json) per message
    };

    QString dir; // $QUILLMAR_PEERS
    Firebird firebird;
    Ftp ftp;
    Smtp smtp;

    // Loaded once. Throws std::runtime_error starting with "test peers not
    // started: run scripts/start-test-servers <dir>" when QUILLMAR_PEERS is
    // unset or its peers.ini is missing, so a test that needs them fails
    // instead of being skipped.
    static const Peers &get();
};
