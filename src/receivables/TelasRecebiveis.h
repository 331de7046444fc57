#pragma once

// Registers the receivables' actions with the main window: "Garantia", the
// guarantee report's preview.
void registraTelasRecebiveis();
