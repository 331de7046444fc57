#include "shell/Instalacao.h"

#include "common/Banco.h"
#include "common/Criptografa.h"
#include "common/Globais.h"
#include "platform/Anuncio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <filesystem>

using namespace AmbienteTeste;

namespace {
QString cifra(const QString &texto)
{
    TCriptografa c;
    c.setKey(kChaveCifra);
    return c.TextToCriptoHex(texto);
}

void executaEm(const QString &localizacao, const QString &usuario, const QString &senha, const QString &sql,
               const QVariantMap &params, QVariant *resultado = nullptr)
{
    const QString nome = QStringLiteral("instalacao-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Banco::configuraConexao(nome, localizacao, usuario, senha);
    {
        Banco::abre(nome);
        Banco::Consulta qr(nome);
        qr.sql({sql});
        for (auto it = params.begin(); it != params.end(); ++it)
            qr.param(it.key(), it.value());
        if (resultado) {
            qr.abre();
            *resultado = qr.eof() ? QVariant() : qr.valor(0);
        } else {
            qr.executa();
        }
    }
    Banco::removeConexao(nome);
}
} // namespace

Instalacao::Instalacao(bool comServidor, const QString &servidor)
{
    copiaArquivoLocal(arquivoLocal());
    if (!servidor.isEmpty())
        comServidor = true;
    m_servidor = !servidor.isEmpty() ? servidor
                 : comServidor       ? criaBancoServidor(m_pasta)
                                     : QStringLiteral("127.0.0.1:/nao/existe.fdb");
    QFile ini(m_pasta.caminho("Quillmar.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write Quillmar.ini");
    const QString senhaServidor = comServidor ? AmbienteTeste::senhaServidor() : QStringLiteral("x");
    const QString usuarioServidor = comServidor ? AmbienteTeste::usuarioServidor() : QStringLiteral("SYSDBA");
    ini.write(
        QStringLiteral("[Cifra]\nChave=%1\n[Distribuidor]\nSigla=dunavel\n"
                       "[Servidor]\nPadrao=%2\nUsuario=%3\nSenhaCripto=%4\n"
                       "[Local]\nUsuario=%5\nSenha=%6\n")
            .arg(kChaveCifra, m_servidor, usuarioServidor, cifra(senhaServidor), kUsuarioLocal, kSenhaLocal)
            .toUtf8());
}

Instalacao::~Instalacao()
{
    Globais::instancia().encerraConexoes();
    if (m_lancador) {
        m_lancador->kill();
        m_lancador->waitForFinished(3000);
    }
}

void Instalacao::local(const QString &sql, const QVariantMap &params) const
{
    executaEm(arquivoLocal(), kUsuarioLocal, kSenhaLocal, sql, params);
}

QVariant Instalacao::valorLocal(const QString &sql) const
{
    QVariant v;
    executaEm(arquivoLocal(), kUsuarioLocal, kSenhaLocal, sql, {}, &v);
    return v;
}

void Instalacao::noServidor(const QString &sql, const QVariantMap &params) const
{
    executaEm(m_servidor, usuarioServidor(), AmbienteTeste::senhaServidor(), sql, params);
}

void Instalacao::registra(int codigo, const QString &usuario, const QString &senha,
                          const QString &inicial) const
{
    local("UPDATE USUARIOS SET USUARIO = :U, COD_USUARIO = :C, USUARIO_ACESSO = :A, NOME = 'AUTO PEÇAS "
          "MODELO', "
          "SENHA = :S, INICIAL = :I",
          {{"U", codigo},
           {"C", QString("%1").arg(codigo, 3, 10, QChar('0'))},
           {"A", usuario},
           {"S", cifra(senha)},
           {"I", inicial}});
}

PlataformaCliente Instalacao::plataforma() const
{
    PlataformaCliente p;
    p.procuraLancador = [](const QString &) { return std::optional<qint64>(424242); };
    p.finalizaProcesso = [](qint64) { return true; };
    p.clienteJaAberto = [](const QString &) { return false; };
    p.infoTela = [] { return Maquina::InfoTela{32, 1024, 768}; };
    p.nomeComputador = [] { return QStringLiteral("ESTACAO-DE-PEDIDOS-DA-LOJA-01"); };
    p.conectadoInternet = [] { return true; };
    return p;
}

QString Instalacao::instalaCliente() const
{
    const QDir origem(QStringLiteral(QUILLMAR_RUNTIME_DIR));
    const QString programa = m_pasta.caminho(QStringLiteral("Cliente"));
    if (!QFileInfo::exists(programa)) {
        // A hard link: the program finds its folder from the path it was started by.
        std::error_code erro;
        std::filesystem::create_hard_link(origem.filePath(QStringLiteral("Cliente")).toStdString(),
                                          programa.toStdString(), erro);
        if (erro && !QFile::copy(origem.filePath(QStringLiteral("Cliente")), programa))
            throw std::runtime_error("cannot install Cliente");
        if (!QFile::link(origem.filePath(QStringLiteral("firebird")),
                         m_pasta.caminho(QStringLiteral("firebird"))))
            throw std::runtime_error("cannot link the Firebird settings");
    }
    return programa;
}

std::unique_ptr<QProcess> Instalacao::iniciaCliente(const QStringList &argumentos,
                                                    const QString &nomeComputador) const
{
    const QString programa = instalaCliente();
    auto processo = std::make_unique<QProcess>();
    if (nomeComputador.isEmpty()) {
        processo->start(programa, argumentos);
    } else {
        // unshare: a host name of its own for this process only.
        processo->start(QStringLiteral("unshare"),
                        QStringList{QStringLiteral("--uts"), QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("hostname \"$0\" && exec \"$@\""), nomeComputador,
                                    programa} +
                            argumentos);
    }
    return processo;
}

Instalacao::Execucao Instalacao::termina(QProcess &processo, int limiteMs)
{
    Execucao e;
    if (processo.waitForFinished(limiteMs) && processo.exitStatus() == QProcess::NormalExit)
        e.codigo = processo.exitCode();
    else
        processo.kill();
    const auto linhas = [](const QByteArray &bytes) {
        QStringList l = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    };
    e.saida = linhas(processo.readAllStandardOutput());
    e.erro = linhas(processo.readAllStandardError());
    return e;
}

std::optional<Instalacao::Execucao>
Instalacao::executaCliente(const QStringList &argumentos, const QString &nomeComputador, int limiteMs) const
{
    if (!nomeComputador.isEmpty()) {
        QProcess teste;
        teste.start(QStringLiteral("unshare"),
                    {QStringLiteral("--uts"), QStringLiteral("hostname"), nomeComputador});
        if (!teste.waitForFinished(10000) || teste.exitStatus() != QProcess::NormalExit ||
            teste.exitCode() != 0)
            return std::nullopt;
    }
    auto processo = iniciaCliente(argumentos, nomeComputador);
    return termina(*processo, limiteMs);
}

qint64 Instalacao::iniciaLancador()
{
    m_lancador = std::make_unique<QProcess>();
    m_lancador->start(QStringLiteral(QUILLMAR_ANUNCIANTE), {kTituloLancador, pasta()});
    if (!m_lancador->waitForReadyRead(10000))
        throw std::runtime_error("the stand-in launcher did not start");
    return m_lancador->processId();
}

bool Instalacao::lancadorVivo() const
{
    return m_lancador && m_lancador->state() != QProcess::NotRunning && !m_lancador->waitForFinished(200);
}
