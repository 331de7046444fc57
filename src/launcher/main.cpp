// Porvenza: the launcher the customer starts. It checks the installed version,
// applies signed updates and starts the client, which then ends it.
#include "launcher/ProgramaPorvenza.h"

int main(int argc, char *argv[])
{
    return executaPorvenza(argc, argv);
}
