/*
 * Sets up one complete scene for launcher tests: a registered local database, matching customer
 * rows on the server, a copied client and an FTP folder. The constructor works in a fixed order,
 * as the server rows reuse what the registration stored locally. Tests then set versions and
 * counts, hand plataforma() to a window or run the launcher as a process, and read the outcome
 * from partidas, the client's marks, the file tree or the databases.
 */
#include "launcher/InstalacaoLancador.h"

#include "common/Banco.h"
#include "launcher/ExecutaEspera.h"
#include "support/AmbienteTeste.h"
#include "support/Peers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QUuid>

#include <stdexcept>

InstalacaoLancador::InstalacaoLancador()
{
    // QFile::copy refuses to overwrite an existing file. Googletest's ASSERT macros cannot be used
    // in a constructor, so a failed copy throws instead.
    const QString cliente = pasta() + u'/' + nomeExecutavel(QStringLiteral("Cliente"));
    if (!QFile::copy(QStringLiteral(QUILLMAR_CLIENTE_SIMULADO), cliente))
        throw std::runtime_error("cannot copy the stand-in client");

    // A distributor code of its own keeps the FTP folder apart from other tests.
    m_sigla = QStringLiteral("lanc") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_pastaFtp = Peers::get().ftp.root + QStringLiteral("/Web/") + m_sigla + QStringLiteral("/cliente");
    QDir().mkpath(m_pastaFtp);
    {
        const Peers::Ftp &ftp = Peers::get().ftp;
        // The inner block ends the QSettings object, which writes the file out before the steps
        // below.
        QSettings ini(pasta() + QStringLiteral("/Quillmar.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Distribuidor/Sigla"), m_sigla);
        ini.setValue(QStringLiteral("Ftp/Host"), QStringLiteral("%1:%2").arg(ftp.host).arg(ftp.port));
        ini.setValue(QStringLiteral("Ftp/Usuario"), ftp.user);
        ini.setValue(QStringLiteral("Ftp/Senha"), ftp.password);
    }

    inst.registra(7, QStringLiteral("LOJA7"), QStringLiteral("segredo"));
    // Old rows go first, so that 31 is the only representative here; CADVEN and CADCLI must use
    // the same number.
    inst.local(QStringLiteral("DELETE FROM REPRESENTANTES"));
    inst.local(
        QStringLiteral("INSERT INTO REPRESENTANTES (REPRESENTANTE, COD_REPRESENTANTE) VALUES (31, '031')"));
    inst.local(
        QStringLiteral("INSERT INTO PRODUTOS (PRODUTO, COD_PRODUTO, DESCRICAO) VALUES (1, 'P1', 'FILTRO')"));
    // Copied as the local database stores it, so that the CADCLI row agrees with the installation.
    // Customer 7 and LOJA7 repeat the registration for the same reason.
    const QString senha = inst.valorLocal(QStringLiteral("SELECT SENHA FROM USUARIOS")).toString();
    inst.noServidor(
        QStringLiteral("INSERT INTO CADVEN (REPRESENTANTE, VD_CODVEN, VD_NOMVEN) VALUES (31, 31, 'REP')"));
    inst.noServidor(
        QStringLiteral("INSERT INTO CADCLI (CL_SEQCLI, CL_RAZAO, USUARIO_ACESSO, SENHA, REPRESENTANTE,"
                       " APAGA_INF_NOTEBOOK) VALUES (7, 'AUTO PECAS SETE', 'LOJA7', :S, 31, 'F')"),
        {{QStringLiteral("S"), senha}});
    // This row must exist for defineVersoes(), whose UPDATE would otherwise change nothing.
    inst.noServidor(QStringLiteral("INSERT INTO CONTROLE (CT_EMPRESA, CT_VERSAO_CLI, CT_ACESSO_OFF) VALUES ('"
                                   "DUNAVEL', '10.02.013', 2)"));
}

InstalacaoLancador::~InstalacaoLancador()
{
    QDir(Peers::get().ftp.root + QStringLiteral("/Web/") + m_sigla).removeRecursively();
}

void InstalacaoLancador::defineVersoes(const QString &local, const QString &servidor,
                                       const QVariant &permitidos, const QVariant &contador) const
{
    // Neither UPDATE has a WHERE, so every row takes the values. With ("10.02.001", "10.02.013",
    // 2, 1) the local side is at 10.02.001 with a count of 1, the server at 10.02.013 with 2
    // permitted.
    inst.local(QStringLiteral("UPDATE PARAMETROS SET VERSAO = :V, ACESSO_OFF = :A"),
               {{QStringLiteral("V"), local}, {QStringLiteral("A"), contador}});
    inst.noServidor(QStringLiteral("UPDATE CONTROLE SET CT_VERSAO_CLI = :V, CT_ACESSO_OFF = :P"),
                    {{QStringLiteral("V"), servidor}, {QStringLiteral("P"), permitidos}});
}

QVariant InstalacaoLancador::contador() const
{
    return inst.valorLocal(QStringLiteral("SELECT ACESSO_OFF FROM PARAMETROS"));
}

void InstalacaoLancador::defineChavePublica(const QString &chave) const
{
    QSettings ini(pasta() + QStringLiteral("/Quillmar.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Pacote/ChavePublica"), chave);
}

// The functions hold a pointer to this object, so it must outlive whatever uses the result.
// internet is read on each call, so a test can change it midway.
PlataformaLancador InstalacaoLancador::plataforma()
{
    PlataformaLancador p;
    p.conectadoInternet = [this] { return internet; };
    p.nomeComputador = [] { return QStringLiteral("estacao-de-pedidos-da-loja-01"); };
    p.executaEspera = [this](const QString &programa) {
        Partida partida;
        partida.programa = programa;
        // Taken before the queries below, so that they cannot affect it. The entry is stored
        // before the start, so a program that fails to start is listed too.
        partida.conexoesFechadas =
            !Banco::conexaoAberta(Banco::kConexaoLocal) && !Banco::conexaoAberta(Banco::kConexaoServidor);
        // What another process sees now: committed data only.
        partida.acessoOff = contador();
        partida.inicial = inst.valorLocal(QStringLiteral("SELECT INICIAL FROM USUARIOS"));
        partidas << partida;
        return ExecutaEspera(programa);
    };
    return p;
}

QStringList InstalacaoLancador::marcasCliente() const
{
    QFile f(pasta() + QStringLiteral("/cliente-iniciado.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

std::map<QString, QByteArray> InstalacaoLancador::arvore() const
{
    std::map<QString, QByteArray> resultado;
    // Hidden and system entries are included, so a leftover dot file shows up; folders are not
    // listed, so an empty one goes unseen.
    QDirIterator it(pasta(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString relativo = QDir(pasta()).relativeFilePath(caminho);
        if (relativo == QLatin1String("QuillmarCli") || relativo.startsWith(QLatin1String("firebird/")))
            continue;
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        resultado[relativo] = f.readAll();
    }
    return resultado;
}

QVariant InstalacaoLancador::valorServidor(const QString &sql) const
{
    const QString nome = QStringLiteral("lancador-") + QUuid::createUuid().toString(QUuid::Id128);
    Banco::configuraConexao(nome, inst.servidor(), AmbienteTeste::usuarioServidor(),
                            AmbienteTeste::senhaServidor());
    QVariant v;
    {
        Banco::abre(nome);
        Banco::Consulta qr(nome);
        qr.sql({sql});
        qr.abre();
        // No row gives an invalid QVariant, which toInt() turns into 0.
        v = qr.eof() ? QVariant() : qr.valor(0);
    }
    // The block above has ended qr by now, so the connection is not dropped under a live query.
    Banco::removeConexao(nome);
    return v;
}

int InstalacaoLancador::linhasAcesso(const QString &obs) const
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM CADVEN_ACESSO");
    // An empty obs counts every row. Quotes are doubled on a copy, as replace() changes the string
    // it is called on: D'OESTE becomes 'D''OESTE'.
    if (!obs.isEmpty())
        sql += QStringLiteral(" WHERE OBS = '") + QString(obs).replace(u'\'', QStringLiteral("''")) + u'\'';
    return valorServidor(sql).toInt();
}
