#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Forms are found by their object name, never by a variable: a form frees
// itself when it closes, so a live form is an open one (shown or not yet).

// True when an open form has that name (compared in upper case).
bool FormularioAberto(const QString &nome);
// Shows the open form of that name in normal state and returns true; false
// when there is none.
bool MostraFormulario(const QString &nome);
// The open form of that name (the last one found), or nullptr.
QWidget *formularioAberto(const QString &nome);

// The screens that later parts of the program bring register how they are
// made; the main window's keys open them through here.
using FabricaFormulario = std::function<QWidget *(QWidget *dono)>;
// An empty function takes the registration back.
void registraFormulario(const QString &nome, FabricaFormulario fabrica);
bool formularioRegistrado(const QString &nome);
// Shows the open form or makes and shows a new one; nullptr when no screen of
// that name is registered.
QWidget *abreFormulario(const QString &nome, QWidget *dono, bool mostra = true);

// Actions of the main window that are not a form of their own (the photo
// update, for one) are registered the same way.
void registraAcao(const QString &nome, std::function<void(QWidget *dono)> acao);
// False when no such action is registered.
bool executaAcao(const QString &nome, QWidget *dono);
