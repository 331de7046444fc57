#pragma once

// Long loops run on the user-interface thread and call this between steps: it
// lets pending window events run at most every 50 ms, so a 100 000-row copy
// pays for a few hundred repaints instead of 100 000.
void processaEventos();
// Runs pending events now, whatever the time since the last run.
void processaEventosAgora();
