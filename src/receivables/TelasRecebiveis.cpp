/*
 * Registers the "Garantia" action, which runs the guarantee preview and shows a message box only
 * when no case was found or the run failed.
 */
#include "receivables/TelasRecebiveis.h"

#include "common/Mensagens.h"
#include "receivables/QrpSac01_f.h"
#include "shell/Formularios.h"

void registraTelasRecebiveis()
{
    registraAcao(QStringLiteral("Garantia"), [](QWidget *dono) {
        const ResultadoGarantia r = visualizaGarantia(dono);
        if (r.situacao == ResultadoGarantia::Situacao::NenhumSac)
            Mensagens::informacao(r.mensagem);
        else if (r.situacao == ResultadoGarantia::Situacao::Falhou)
            Mensagens::erro(r.mensagem);
    });
}
