// bench_demo [N]: fills a demo distributor database with N products (default
// 100 000) in a temporary embedded file and prints the rates.
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/FirebirdAmbiente.h"
#include "datastore/CriaBanco.h"
#include "datastore/ScriptSql.h"
#include "tools/demo/DemoDistribuidor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The programs' own Firebird configuration, as in the installation.
    FirebirdAmbiente::prepara(QStringLiteral(QUILLMAR_RUNTIME_DIR));

    const int produtos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    if (produtos < 1) {
        std::fprintf(stderr, "uso: bench_demo [PRODUTOS]\n");
        return 2;
    }
    // Declared outside the try block so that the folder outlives the connection on both paths: the
    // normal end and the catch below each remove the connection before the folder is deleted.
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench-demo.fdb"));
    const QString conexao = QStringLiteral("bench");
    try {
        QElapsedTimer relogio;
        relogio.start();
        // The file must exist before the connection is configured and opened, and the connection
        // must be open before the script creates the tables. The clock covers all of these steps,
        // so the schema time includes the creation of the file.
        CriaBanco::cria(arquivo, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        Banco::configuraConexao(conexao, arquivo, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        Banco::abre(conexao);
        ScriptSql::executa(conexao, ScriptSql::le(QStringLiteral(":/db/servidor.sql")));
        const qint64 esquemaMs = relogio.elapsed();

        OpcoesDemo opcoes;
        opcoes.produtos = produtos;
        opcoes.chaveCifra = QStringLiteral("000000");
        // The generator reports its own duration, so the rates below leave out the schema time
        // measured above.
        const ResumoDemo resumo = DemoDistribuidor::gera(conexao, opcoes);
        Banco::removeConexao(conexao);

        // At least one millisecond is assumed, so the rates never divide by zero. For 100 000
        // products in 8000 ms this gives 8 s and 12 500 products per second.
        const double segundos = std::max<qint64>(resumo.milissegundos, 1) / 1000.0;
        std::printf("bench_demo: %d produtos, %d códigos de fornecedor\n", resumo.produtos,
                    resumo.codigosFornecedor);
        std::printf("  banco e esquema: %6.2f s\n", esquemaMs / 1000.0);
        std::printf("  dados:           %6.2f s\n", segundos);
        std::printf("  produtos/s:      %8.0f\n", resumo.produtos / segundos);
        std::printf("  linhas/s:        %8.0f (CADPRO + PROFOR)\n",
                    (resumo.produtos + resumo.codigosFornecedor) / segundos);
    } catch (const ErroSistema &e) {
        Banco::removeConexao(conexao);
        std::fprintf(stderr, "ERRO: %s\n", qPrintable(e.mensagem()));
        return 1;
    }
    return 0;
}
