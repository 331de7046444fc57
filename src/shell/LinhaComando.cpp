/*
 * Turns the argument list into a single LinhaComando value without touching anything else. kOpcoes
 * says which task an option selects and how many values it takes, and analisa() walks the
 * arguments once from left to right against it. Errors are not thrown: they come back as the task
 * Invalida with a text in erro.
 */
#include "shell/LinhaComando.h"

namespace {

// minimo and maximo bound the number of values, both included.
struct Opcao {
    const char *nome;
    LinhaComando::Tarefa tarefa;
    int minimo;
    int maximo;
};

// A new option needs a row here, its Tarefa, and a line in uso(), whose text is written by hand.
constexpr Opcao kOpcoes[] = {
    {"--atualizar", LinhaComando::Tarefa::Atualizar, 1, 1},
    {"--pdf", LinhaComando::Tarefa::Pdf, 1, 2},
    {"--pedido", LinhaComando::Tarefa::Pedido, 1, 1},
    {"--enviar", LinhaComando::Tarefa::Enviar, 0, 0},
};

// Starts from a fresh object, so values collected before the error are not handed back.
LinhaComando invalida(const QString &erro)
{
    LinhaComando c;
    c.tarefa = LinhaComando::Tarefa::Invalida;
    c.erro = erro;
    return c;
}

} // namespace

LinhaComando LinhaComando::analisa(const QStringList &argumentos)
{
    LinhaComando c;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &arg = argumentos.at(i);
        // Help replaces a job already read: "--pdf 12 --help" gives Ajuda with no values. An error
        // further left has already returned by then.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            c = {};
            c.tarefa = Tarefa::Ajuda;
            return c;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            // Values are consumed together with their option, so a loose argument after a job is
            // one too many. Qt's options therefore have to come before the job.
            if (c.tarefa != Tarefa::Janela)
                return invalida(QStringLiteral("argumento inesperado: ") + arg);
            // A single-dash option belongs to Qt, with its value.
            if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
                // Skips the option's value, and the loop's own step then passes it: "-platform
                // offscreen --enviar" goes from index 0 to 2.
                ++i;
                continue;
            }
            return invalida(QStringLiteral("argumento inesperado: ") + arg);
        }
        const QString nome = arg.section(QLatin1Char('='), 0, 0);
        const Opcao *opcao = nullptr;
        for (const Opcao &o : kOpcoes)
            if (nome == QLatin1String(o.nome))
                opcao = &o;
        if (!opcao)
            return invalida(QStringLiteral("opção desconhecida: ") + arg);
        // Refuses a second job, including the same option given twice.
        if (c.tarefa != Tarefa::Janela)
            return invalida(QStringLiteral("uma tarefa de cada vez: ") + arg);
        c.tarefa = opcao->tarefa;
        // Everything after the first "=" is the value, so "--pdf=a=b" gives "a=b".
        if (arg.contains(QLatin1Char('=')))
            c.valores.append(arg.section(QLatin1Char('='), 1));
        // Takes following arguments until maximo is reached or one starts with "--". "--pdf 12
        // saida" collects two values, and so does "--pdf=12 saida".
        while (c.valores.size() < opcao->maximo && i + 1 < argumentos.size() &&
               !argumentos.at(i + 1).startsWith(QLatin1String("--")))
            c.valores.append(argumentos.at(++i));
        // An empty value counts as missing, so "--pedido=" is refused like "--pedido" alone.
        if (c.valores.size() < opcao->minimo || c.valores.contains(QString()))
            return invalida(QStringLiteral("falta o valor de ") + nome);
        // Only the "=" form gets here, as in "--enviar=x", because the loop above stops at maximo.
        if (c.valores.size() > opcao->maximo)
            return invalida(QStringLiteral("valor inesperado: ") + arg);
    }
    return c;
}

QString LinhaComando::uso()
{
    return QStringLiteral("Uso: Cliente [opção]\n"
                          "Sem opção abre o programa com suas janelas.\n"
                          "  --atualizar inicial|base|precos  sincroniza sem janela (registro inicial,\n"
                          "                                   base de dados ou preços)\n"
                          "  --pdf CODIGO [PASTA]             grava o PDF do documento CODIGO em PASTA\n"
                          "                                   (padrão: a pasta pdf do programa)\n"
                          "  --pedido ARQUIVO                 faz um pedido novo com as linhas\n"
                          "                                   \"código;quantidade\" do ARQUIVO e o salva\n"
                          "  --enviar                         envia ao distribuidor os pedidos digitados\n"
                          "                                   (saída 0 só quando todos foram aceitos)\n"
                          "  --help                           mostra este texto\n"
                          "Saída 0: feito; 1: não feito; 2: argumentos inválidos.\n");
}
