// quillmar-db: makes the database files an installation needs.
//
//   quillmar-db local ARQUIVO [--usuario U] [--senha S]
//       a delivered local file (schema, single-row tables, reference tables)
//   quillmar-db servidor LOCALIZACAO [--usuario U] [--senha S]
//       an empty distributor database with the server tables; LOCALIZACAO is
//       a file (embedded) or host:path on a Firebird server
//   quillmar-db demo LOCALIZACAO --chave K [--produtos N] [--semente N]
//                    [--usuario-cliente U] [--senha-cliente S] [--conta-smtp ARQUIVO]
//       a demo distributor database: server tables and demo data
//   quillmar-db prepara-local ARQUIVO --chave K --usuario-cliente U --senha-cliente S
//                    [--cnpj C] [--fone F] [--cidade C] [--uf UF]
//       stores the customer's login in a delivered local file, so the first
//       start registers the installation by itself; the customer's tax
//       number, phone and city go with it (the registration does not bring
//       them, and the order report prints them)
//   quillmar-db cifra TEXTO --chave K
//       prints the text enciphered (hexadecimal form), for settings files
#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Configuracao.h"
#include "common/Criptografa.h"
#include "common/FirebirdAmbiente.h"
#include "datastore/CriaBanco.h"
#include "datastore/EsquemaLocal.h"
#include "datastore/ScriptSql.h"
#include "tools/demo/DemoDistribuidor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

// The one connection name the commands use; gera writes through it too, and the error handler in
// main removes it.
const QString kConexao = QStringLiteral("quillmar-db");

int falha(const QString &texto)
{
    // Messages go to standard error, apart from the paths and figures on standard output. The exit
    // code 1 marks a failed command, while wrong usage ends with 2.
    std::fprintf(stderr, "ERRO: %s\n", qPrintable(texto));
    return 1;
}

// A plain path becomes absolute and must not exist yet; a server location is
// taken as given.
QString destinoNovo(const QString &localizacao)
{
    // Whether a remote database already exists cannot be seen from the local disk, so no check is
    // made for it here.
    if (localizacaoRemota(localizacao))
        return localizacao;
    const QString destino = QFileInfo(localizacao).absoluteFilePath();
    // Stops before anything is created, so a mistyped path cannot hit an existing database.
    if (QFileInfo::exists(destino))
        throw ErroSistema(QStringLiteral("O arquivo já existe: %1").arg(destino));
    return destino;
}

QString exige(const QCommandLineParser &parser, const QCommandLineOption &opcao)
{
    const QString valor = parser.value(opcao);
    // An option given with an empty value counts as missing. For chave the message reads "Informe
    // --chave.".
    if (valor.isEmpty())
        throw ErroSistema(QStringLiteral("Informe --%1.").arg(opcao.names().first()));
    return valor;
}

// The login screen takes at most five characters and upper-cases them.
void avisaSenhaDigitavel(const QString &senha)
{
    // Only warns: the password is still stored as given. DEMO1 passes silently, while demo and
    // DEMO12 both bring the warning.
    if (senha.size() > 5 || senha != senha.toUpper())
        std::fprintf(stderr, "Aviso: a tela de acesso aceita no máximo 5 caracteres, em maiúsculas.\n");
}

void criaServidor(const QString &localizacao, const QString &usuario, const QString &senha)
{
    // The steps depend on each other: the database must exist before the connection can open, and
    // the connection must be open before the script runs. It stays open on return, because the
    // demo command goes on to fill the tables through it; the caller removes it.
    CriaBanco::cria(localizacao, usuario, senha);
    Banco::configuraConexao(kConexao, localizacao, usuario, senha);
    Banco::abre(kConexao);
    // The leading colon marks a Qt resource, so the script comes from inside the program and needs
    // no file beside it.
    ScriptSql::executa(kConexao, ScriptSql::le(QStringLiteral(":/db/servidor.sql")));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Needs the application object above, from which Qt finds the program's directory, and comes
    // before the first use of a database.
    FirebirdAmbiente::prepara(QCoreApplication::applicationDirPath());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cria os bancos de dados de uma instalação."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("comando"),
                                 QStringLiteral("local | servidor | demo | prepara-local | cifra"));
    parser.addPositionalArgument(QStringLiteral("destino"),
                                 QStringLiteral("arquivo ou localização do banco (o texto, para cifra)"));
    // This pair is the database login. The customer's login has its own options, usuario-cliente
    // and senha-cliente, and the two must not be mixed up.
    QCommandLineOption usuario(QStringLiteral("usuario"), QStringLiteral("usuário do banco"),
                               QStringLiteral("U"), QStringLiteral("SYSDBA"));
    QCommandLineOption senha(QStringLiteral("senha"), QStringLiteral("senha do banco"), QStringLiteral("S"),
                             QStringLiteral("masterkey"));
    QCommandLineOption chave(QStringLiteral("chave"), QStringLiteral("chave de criptografia da instalação"),
                             QStringLiteral("K"));
    QCommandLineOption produtos(QStringLiteral("produtos"),
                                QStringLiteral("quantidade de produtos da demonstração"), QStringLiteral("N"),
                                QStringLiteral("5000"));
    // Has no default here, unlike produtos: when it is absent, the value in OpcoesDemo stands. The
    // same goes for the customer's login in the demo command.
    QCommandLineOption semente(QStringLiteral("semente"), QStringLiteral("semente dos dados da demonstração"),
                               QStringLiteral("N"));
    QCommandLineOption usuarioCliente(QStringLiteral("usuario-cliente"), QStringLiteral("usuário do cliente"),
                                      QStringLiteral("U"));
    QCommandLineOption senhaCliente(QStringLiteral("senha-cliente"), QStringLiteral("senha do cliente"),
                                    QStringLiteral("S"));
    QCommandLineOption contaSmtp(
        QStringLiteral("conta-smtp"),
        QStringLiteral("arquivo com o e-mail e a senha da conta SMTP do distribuidor"),
        QStringLiteral("ARQUIVO"));
    QCommandLineOption cnpj(QStringLiteral("cnpj"), QStringLiteral("CNPJ do cliente"), QStringLiteral("C"));
    QCommandLineOption fone(QStringLiteral("fone"), QStringLiteral("telefone do cliente"),
                            QStringLiteral("F"));
    QCommandLineOption cidade(QStringLiteral("cidade"), QStringLiteral("cidade do cliente"),
                              QStringLiteral("C"));
    QCommandLineOption uf(QStringLiteral("uf"), QStringLiteral("estado do cliente"), QStringLiteral("UF"));
    parser.addOptions({usuario, senha, chave, produtos, semente, usuarioCliente, senhaCliente, contaSmtp,
                       cnpj, fone, cidade, uf});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // showHelp does not return, so both arguments exist from here on. Every command takes exactly
    // two, cifra included, whose second one is the text.
    if (args.size() != 2)
        parser.showHelp(2);
    const QString comando = args[0];
    try {
        if (comando == QLatin1String("local")) {
            const QString destino = destinoNovo(args[1]);
            EsquemaLocal::criaArquivoEntregue(destino, parser.value(usuario), parser.value(senha));
            std::printf("%s\n", qPrintable(destino));
            return 0;
        }
        if (comando == QLatin1String("servidor")) {
            // A local path comes back absolute, and that form is used to create the database, to
            // connect and to print.
            const QString destino = destinoNovo(args[1]);
            criaServidor(destino, parser.value(usuario), parser.value(senha));
            // The tables are in place and nothing more is written, so the connection that
            // criaServidor left open is closed out here.
            Banco::removeConexao(kConexao);
            std::printf("%s\n", qPrintable(destino));
            return 0;
        }
        if (comando == QLatin1String("demo")) {
            OpcoesDemo opcoes;
            // Options are read before the database is created, so a missing key, a product count
            // that is no number or an unreadable account file leaves no new database behind.
            opcoes.chaveCifra = exige(parser, chave);
            bool numero = false;
            // Only tells numbers from other text; the range from 1 to 999999 is checked by gera.
            opcoes.produtos = parser.value(produtos).toInt(&numero);
            if (!numero)
                throw ErroSistema(
                    QStringLiteral("Quantidade de produtos inválida: %1").arg(parser.value(produtos)));
            if (parser.isSet(semente))
                opcoes.semente = parser.value(semente).toUInt();
            if (parser.isSet(usuarioCliente))
                opcoes.usuarioCliente = parser.value(usuarioCliente);
            if (parser.isSet(senhaCliente))
                opcoes.senhaCliente = parser.value(senhaCliente);
            // Comes after the options were applied, so it looks at the password that will really
            // be stored, default or given.
            avisaSenhaDigitavel(opcoes.senhaCliente);
            if (parser.isSet(contaSmtp)) {
                // Read from a file, so the password shows in no process list.
                QFile conta(parser.value(contaSmtp));
                if (!conta.open(QIODevice::ReadOnly))
                    throw ErroSistema(QStringLiteral("Conta SMTP ilegível: %1").arg(conta.fileName()));
                // The first line is the mail address and the second the password; further lines
                // are ignored. Trimming also removes the carriage return that Windows line ends
                // leave after the split.
                const QStringList linhas = QString::fromUtf8(conta.readAll()).split(QLatin1Char('\n'));
                if (linhas.size() < 2 || linhas[0].trimmed().isEmpty())
                    throw ErroSistema(QStringLiteral("Conta SMTP incompleta: %1").arg(conta.fileName()));
                opcoes.emailVendas = linhas[0].trimmed();
                opcoes.senhaSmtp = linhas[1].trimmed();
            }
            // gera calls this while it fills the tables. The flush shows each line at once even
            // when the output goes to a pipe or a file, where it would otherwise wait in the
            // buffer.
            opcoes.progresso = [](const QString &tabela, int linhas) {
                std::printf("  %-14s %8d\n", qPrintable(tabela), linhas);
                std::fflush(stdout);
            };

            QElapsedTimer relogio;
            // Measures the whole command, with creating the database and its tables, while
            // resumo.milissegundos covers only the time spent in gera. The two are printed side by
            // side.
            relogio.start();
            const QString destino = destinoNovo(args[1]);
            criaServidor(destino, parser.value(usuario), parser.value(senha));
            // Runs on the connection criaServidor left open and on tables it has just made, as
            // gera refuses a database with a distributor in it.
            const ResumoDemo resumo = DemoDistribuidor::gera(kConexao, opcoes);
            Banco::removeConexao(kConexao);
            const double segundos = relogio.elapsed() / 1000.0;
            std::printf("%s\n", qPrintable(destino));
            std::printf("%d produtos, %d códigos de fornecedor, %d fornecedores, %d linhas, %d clientes\n",
                        resumo.produtos, resumo.codigosFornecedor, resumo.fornecedores, resumo.linhas,
                        resumo.clientes);
            // The lower bound keeps the rate finite when gera reports 0 ms: 5000 products would
            // then be divided by 0.001 and shown as 5000000 per second.
            std::printf("Tempo: %.1f s (dados: %.1f s, %.0f produtos/s)\n", segundos,
                        resumo.milissegundos / 1000.0,
                        resumo.produtos / std::max(0.001, resumo.milissegundos / 1000.0));
            return 0;
        }
        if (comando == QLatin1String("prepara-local")) {
            // The opposite of destinoNovo: this command changes a delivered file, so the file must
            // already be there.
            const QString arquivo = QFileInfo(args[1]).absoluteFilePath();
            if (!QFileInfo::exists(arquivo))
                throw ErroSistema(QStringLiteral("Arquivo não encontrado: %1").arg(arquivo));
            TCriptografa cifra;
            // The key must be set before TextToCriptoHex is called, and it has to be the
            // installation's own, or the stored password will not match there.
            cifra.setKey(exige(parser, chave));
            const QString usuarioAcesso = exige(parser, usuarioCliente);
            const QString senhaAcesso = exige(parser, senhaCliente);
            avisaSenhaDigitavel(senhaAcesso);
            Banco::configuraConexao(kConexao, arquivo, parser.value(usuario), parser.value(senha));
            Banco::abre(kConexao);
            {
                // The block ends the query's life before the connection under it is removed. When
                // an exception leaves the block, unwinding does the same before the handler runs.
                Banco::Consulta consulta(kConexao);
                consulta.sql({QStringLiteral("SELECT COUNT(*) AS QTDE"), QStringLiteral("  FROM USUARIOS")});
                consulta.abre();
                const int usuarios = consulta.inteiro(QStringLiteral("QTDE"));
                consulta.fecha();
                // The updates that follow have no WHERE clause. With no row the login would be
                // lost silently, and with two both users would get the same one.
                if (usuarios != 1)
                    throw ErroSistema(
                        QStringLiteral("O arquivo deve ter um único registro de usuário: %1").arg(arquivo));
                consulta.sql({QStringLiteral("UPDATE USUARIOS"),
                              QStringLiteral(
                                  "   SET USUARIO_ACESSO = :Usuario_Acesso, SENHA = :Senha, INICIAL = 'T'")});
                consulta.param(QStringLiteral("Usuario_Acesso"), usuarioAcesso);
                // The password is stored enciphered, in hexadecimal form; the user name goes in as
                // plain text.
                consulta.param(QStringLiteral("Senha"), cifra.TextToCriptoHex(senhaAcesso));
                consulta.executa();
                // Only what was given; the single customer row keeps the rest.
                const std::pair<const QCommandLineOption *, const char *> cadastro[] = {
                    {&cnpj, "CNPJ"}, {&fone, "FONE1"}, {&cidade, "CIDADE"}, {&uf, "UF"}};
                // A column name cannot be a parameter, so it is put into the statement from the
                // fixed table above, while the value from the command line is bound. An option
                // given with an empty value still counts as set and overwrites the column.
                for (const auto &[opcao, coluna] : cadastro) {
                    if (!parser.isSet(*opcao))
                        continue;
                    consulta.sql({QStringLiteral("UPDATE CLIENTES"),
                                  QStringLiteral("   SET %1 = :Valor").arg(QLatin1String(coluna))});
                    consulta.param(QStringLiteral("Valor"), parser.value(*opcao));
                    consulta.executa();
                }
            }
            Banco::removeConexao(kConexao);
            std::printf("%s\n", qPrintable(arquivo));
            return 0;
        }
        if (comando == QLatin1String("cifra")) {
            TCriptografa cifra;
            cifra.setKey(exige(parser, chave));
            // Works on the text alone and opens no database; the result is printed by itself on
            // one line.
            std::printf("%s\n", qPrintable(cifra.TextToCriptoHex(args[1])));
            return 0;
        }
        // Reached only when no command matched; shows the usage and ends with code 2.
        parser.showHelp(2);
    } catch (const ErroSistema &e) {
        // Also reached by errors raised before the connection was configured, such as a missing
        // --chave. Exceptions of other types are not caught here.
        Banco::removeConexao(kConexao);
        return falha(e.mensagem());
    }
    return 0;
}
