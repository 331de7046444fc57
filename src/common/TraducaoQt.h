#pragma once

#include <QString>

// Qt's own texts (print and file dialogs, the preview's tool bar, standard
// buttons, the line edits' context menu) in Portuguese (Brazil).
namespace TraducaoQt {

// Installs Qt's "qtbase_pt_BR" catalogue into the running application, looked
// up in Qt's translations folder and then beside the program. Returns the file
// loaded, empty when none was found (Qt then speaks English).
QString carrega();

} // namespace TraducaoQt
