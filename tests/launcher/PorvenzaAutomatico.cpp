// The launcher program with one click made for it: "porvenza-automatico ACAO"
// (acessar, atualizar), or "porvenza-automatico captura ARQUIVO.png" for a
// picture of the window. Messages go to standard error; the program ends once
// the action returns, unless the client ended it first. With the actions
// "fica" (no click) and "atualizar-e-fica" it writes "PRONTO" to standard error
// instead and stays until something ends it.
#include "common/Mensagens.h"
#include "launcher/PorvenzaTelaInicial_f.h"
#include "launcher/ProgramaPorvenza.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 3)
        return 2;
    const QString acao = QString::fromLocal8Bit(argv[1]);
    const QString arquivo = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    Mensagens::defineModoNaoInterativo(true);
    int um = 1;
    return executaPorvenza(um, argv, [acao, arquivo](TPorvenzaTelaInicial &tela) {
        if (acao == QLatin1String("captura"))
            tela.grab().save(arquivo);
        else if (acao == QLatin1String("acessar"))
            tela.sbAcessar->click();
        else if (acao.startsWith(QLatin1String("atualizar")))
            tela.sbAtualizar->click();
        if (acao.endsWith(QLatin1String("fica"))) {
            std::fputs("PRONTO\n", stderr);
            std::fflush(stderr);
            return;
        }
        QApplication::quit();
    });
}
