#pragma once

class ModeloLista;
class QTableView;
class QWidget;

// A list window as the lists open: the form colour, the top-left corner of
// the screen and the screen size of the settings (or this default height).
void moldaJanelaLista(QWidget *janela, int alturaPadrao);

// A list's grid as every list shows it: read-only, whole rows selected one at
// a time, the selected row in bold, titles white and bold on xCorGrade, rows
// alternating light grey and xCorCampo (the model paints those), widths and
// hidden columns from the model's column table.
void configuraGrade(QTableView *grade, ModeloLista *modelo);

// Widens a column whose title and the sort arrow do not fit in it.
void alargaParaSeta(QTableView *grade, int coluna);
