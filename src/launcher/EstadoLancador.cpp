/*
 * Prepares the state that the launcher's window and flows share, and opens or closes its database
 * connections. iniciaLancador() applies the configuration, creates the connections and only then
 * queries the local one for the version and the representative. The close and reopen pair brackets
 * a run of the client, and each half also switches how a termination request is handled.
 */
#include "launcher/EstadoLancador.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Configuracao.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "launcher/ExecutaEspera.h"
#include "platform/Encerramento.h"
#include "platform/Maquina.h"

#include <QDir>

PlataformaLancador PlataformaLancador::real()
{
    PlataformaLancador p;
    p.conectadoInternet = [] { return ConectadoInternet(); };
    p.nomeComputador = [] { return Maquina::nomeComputador(); };
    p.executaEspera = [](const QString &programa) { return ExecutaEspera(programa); };
    return p;
}

QString nomeExecutavel(const QString &base)
{
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

QString iniciaLancador(EstadoLancador &estado, const PlataformaLancador &plataforma,
                       const QString &pastaPrograma)
{
    auto &g = Globais::instancia();
    estado.sPath = QDir(pastaPrograma).absolutePath() + u'/';
    estado.xCmd = estado.sPath + nomeExecutavel(QStringLiteral("Cliente"));
    const Configuracao config = Configuracao::carrega(Configuracao::arquivoPadrao(pastaPrograma));
    g.aplicaConfiguracao(config, pastaPrograma, kVersaoLancador);
    estado.sEmpresa = g.xSiglaEmpresa;
    reabreConexoesLancador();

    estado.sNomeComputador = Maquina::nomeComputadorGravado(plataforma.nomeComputador().toUpper());
    g.xNomeComputador = estado.sNomeComputador;

    auto &qr = *g.qrLocal;
    qr.sql({QStringLiteral("SELECT VERSAO"), QStringLiteral("  FROM PARAMETROS")});
    qr.abre();
    // With no row in PARAMETROS the version is empty and the caption ends after the word Versão; a
    // missing representative likewise becomes 0.
    const QString versao = qr.eof() ? QString() : qr.texto(QStringLiteral("VERSAO"));
    qr.fecha();
    qr.sql({QStringLiteral("SELECT Representante"), QStringLiteral("  FROM REPRESENTANTES")});
    qr.abre();
    estado.sRepresentanteID = qr.eof() ? 0 : qr.inteiro(QStringLiteral("Representante"));
    qr.fecha();
    return tituloLancador(versao);
}

QString tituloLancador(const QString &versaoInstalada)
{
    return QStringLiteral("Quillmar Network - Cliente - Versão ") + versaoInstalada;
}

void fechaConexoesLancador()
{
    Globais::instancia().encerraConexoes();
    terminaAoPedido();
}

void reabreConexoesLancador()
{
    auto &g = Globais::instancia();
    g.criaConexoes();
    Banco::abre(Banco::kConexaoLocal);
    // Has to follow the open: the database engine takes the termination signals when it loads, and
    // terminaAoPedido() may have replaced the handler before.
    Encerramento::reinstala();
}
