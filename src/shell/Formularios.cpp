/*
 * Keeps two registries by name, one of functions that make forms and one of plain actions, and
 * opens or runs what they hold. Open forms are not recorded there: they are found by searching
 * Qt's top-level widgets for the object name that abreFormulario() sets once the form is made. A
 * name must therefore be registered before it is first opened or run.
 */
#include "shell/Formularios.h"

#include <QApplication>
#include <QHash>

namespace {
QHash<QString, FabricaFormulario> &fabricas()
{
    // A static inside a function is built on first use, so registering works even while other
    // source files initialise their globals.
    static QHash<QString, FabricaFormulario> registro;
    return registro;
}

QHash<QString, std::function<void(QWidget *)>> &acoes()
{
    static QHash<QString, std::function<void(QWidget *)>> registro;
    return registro;
}
} // namespace

QWidget *formularioAberto(const QString &nome)
{
    QWidget *encontrado = nullptr;
    const QString procurado = nome.toUpper();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName().toUpper() == procurado)
            encontrado = w;
    }
    return encontrado;
}

bool FormularioAberto(const QString &nome)
{
    return formularioAberto(nome) != nullptr;
}

bool MostraFormulario(const QString &nome)
{
    QWidget *form = formularioAberto(nome);
    if (!form)
        return false;
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->show();
    form->raise();
    form->activateWindow();
    return true;
}

void registraFormulario(const QString &nome, FabricaFormulario fabrica)
{
    if (fabrica)
        fabricas().insert(nome, std::move(fabrica));
    else
        fabricas().remove(nome);
}

bool formularioRegistrado(const QString &nome)
{
    return fabricas().contains(nome);
}

QWidget *abreFormulario(const QString &nome, QWidget *dono, bool mostra)
{
    if (MostraFormulario(nome))
        return formularioAberto(nome);
    // This lookup is case-sensitive, unlike the search for an open form, so the name must be spelt
    // as registered.
    const auto fabrica = fabricas().constFind(nome);
    if (fabrica == fabricas().constEnd())
        return nullptr;
    QWidget *form = (*fabrica)(dono);
    if (!form)
        return nullptr;
    form->setObjectName(nome);
    // Deleting the form on close removes it from the top-level widgets, so the next call makes a
    // new one.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (mostra) {
        // Without a window manager (a kiosk, a virtual display) a new window
        // does not take the keyboard by itself: typing would go to the one
        // behind it.
        form->show();
        form->raise();
        form->activateWindow();
    }
    return form;
}

void registraAcao(const QString &nome, std::function<void(QWidget *dono)> acao)
{
    if (acao)
        acoes().insert(nome, std::move(acao));
    else
        acoes().remove(nome);
}

bool executaAcao(const QString &nome, QWidget *dono)
{
    const auto acao = acoes().constFind(nome);
    if (acao == acoes().constEnd())
        return false;
    (*acao)(dono);
    return true;
}
