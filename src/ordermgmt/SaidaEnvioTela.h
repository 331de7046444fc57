#pragma once

#include "sync/Sincronizacao.h"

// The output of an upload started from a window: each message a box of its
// type, the question a Yes/No box. Status lines are kept for whoever wants to
// show them (the list's status bar).
class SaidaEnvioTela : public SaidaTexto {
public:
    void mensagem(TipoMensagem tipo, const QString &texto) override;
    bool confirma(const QString &texto) override;
};
