#include "shell/Instalacao.h"

#include "common/Banco.h"
#include "common/Criptografa.h"
#include "common/Globais.h"
#include "platform/Anuncio.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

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

Instalacao::Instalacao(bool comServidor)
{
    copiaArquivoLocal(arquivoLocal());
    m_servidor = comServidor ? criaBancoServidor(m_pasta) : QStringLiteral("127.0.0.1:/nao/existe.fdb");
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
