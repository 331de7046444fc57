/*
 * Loads Qt's Brazilian Portuguese catalogue and then builds standard widgets to read their
 * captions. The order matters: the widgets take their texts as they are created, so loading has to
 * come first.
 */
#include "common/TraducaoQt.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the captions of the push buttons at any depth below the window, since the print dialog
// nests its own.
QStringList textos(const QWidget &janela)
{
    QStringList r;
    for (const QPushButton *b : janela.findChildren<QPushButton *>())
        r << b->text();
    return r;
}

// Qt's own dialogs and menus speak Portuguese once the catalogue is loaded:
// the standard buttons, the line edit's context menu and the print dialog.
TEST(TraducaoQt, DialogosPadraoDoQtFalamPortugues)
{
    const QString arquivo = TraducaoQt::carrega();
    ASSERT_TRUE(arquivo.endsWith("qtbase_pt_BR.qm")) << arquivo.toStdString();

    QDialogButtonBox botoes(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text(), "Salvar");

    QLineEdit campo;
    // The caller owns the menu Qt returns here, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    QStringList itens;
    // Menu texts may carry a shortcut after a tab; only the part before it is compared.
    for (const QAction *a : menu->actions())
        itens << a->text().split(u'\t').first();
    EXPECT_TRUE(itens.contains("&Copiar")) << itens.join(" | ").toStdString();
    EXPECT_TRUE(itens.contains("C&olar")) << itens.join(" | ").toStdString();

    // Declared before the dialog, which keeps a pointer to it and so must be destroyed first.
    QPrinter impressora;
    QPrintDialog dialogo(&impressora);
    const QStringList nomes = textos(dialogo);
    EXPECT_TRUE(nomes.contains("&Imprimir")) << nomes.join(" | ").toStdString();
    EXPECT_TRUE(nomes.contains("Cancelar")) << nomes.join(" | ").toStdString();
    EXPECT_TRUE(nomes.contains("&Opções >>")) << nomes.join(" | ").toStdString();
    EXPECT_FALSE(nomes.contains("&Print") || nomes.contains("Cancel") || nomes.contains("&Options >>"));

    // QUILLMAR_CAPTURAS=<folder>: a picture of the dialog as shown.
    const QString pasta = qEnvironmentVariable("QUILLMAR_CAPTURAS");
    if (!pasta.isEmpty()) {
        dialogo.show();
        // Runs the event loop for half a second so the dialog is laid out and painted before the
        // picture is taken.
        QTest::qWait(500);
        dialogo.grab().save(pasta + "/dialogo-impressao.png");
    }
}

} // namespace
