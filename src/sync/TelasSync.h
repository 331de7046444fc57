#pragma once

// Registers the base download and price refresh windows with the start
// screen and installs the first registration in the login dialog.
void registraTelasSync();
