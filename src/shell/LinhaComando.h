#pragma once

#include <QString>
#include <QStringList>

// The jobs Cliente runs without a window, read from its arguments before any
// window or database is touched. Every job lists itself in the usage text.
struct LinhaComando {
    enum class Tarefa {
        Janela,    // no job: the program with its windows
        Ajuda,     // --help: usage on standard error, exit 0
        Invalida,  // an unknown option or a missing value: usage, exit 2
        Atualizar, // --atualizar MODO
        Pdf,       // --pdf CODIGO [PASTA]
        Pedido,    // --pedido ARQUIVO
        Enviar,    // --enviar
    };
    Tarefa tarefa = Tarefa::Janela;
    QStringList valores; // the job's values, in order
    QString erro;        // why the arguments were refused

    // Arguments without the program name. Qt's own single-dash options
    // ("-platform offscreen") are left to Qt.
    static LinhaComando analisa(const QStringList &argumentos);
    static QString uso();
};
