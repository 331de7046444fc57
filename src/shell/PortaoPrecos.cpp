/*
 * Decides whether an action that depends on prices may go on. verificaPortaoPrecos() compares the
 * local date of the last price update with the server's clock and the server's limit in days, and
 * asks its caller to refresh when the prices are too old. Server errors end in messages and Para,
 * while an ErroSistema from the local query passes to the caller.
 */
#include "shell/PortaoPrecos.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "common/Mensagens.h"

namespace {
void falhaServidor(const QString &texto)
{
    Mensagens::informacao(texto);
    Mensagens::informacao(Mensagens::kSuporteSemPonto);
}
} // namespace

// The age is counted in fractions of a day. With 7 days allowed, exactly 7.0 is still fresh and 7
// days and 12 hours (7.5) is not. A last update later than the server's time gives a negative age
// and counts as fresh.
bool precosDesatualizados(const QDateTime &ultimaAtualizacao, const QDateTime &agoraServidor,
                          int diasPermitidos)
{
    const double dias = static_cast<double>(ultimaAtualizacao.msecsTo(agoraServidor)) / 86'400'000.0;
    return dias > diasPermitidos;
}

ResultadoPortao verificaPortaoPrecos(const std::function<bool()> &conectadoInternet,
                                     const std::function<bool()> &abreAtualizacaoPrecos)
{
    if (!conectadoInternet()) {
        Mensagens::informacao(QStringLiteral("Conexão com Internet Inexistente"));
        Mensagens::informacao(QStringLiteral("Necessário conexão com Internet para prosseguir"));
        return ResultadoPortao::Para;
    }
    auto &g = Globais::instancia();
    auto &qrLocal = *g.qrLocal;
    auto &qrServidor = *g.qrServidor;

    qrLocal.sql({QStringLiteral("SELECT ATUALIZACAO"), QStringLiteral("  FROM PARAMETROS")});
    qrLocal.abre();
    // Without a settings row the earliest date is used, so the prices count as very old.
    const QDateTime atualizacao = qrLocal.eof() ? Banco::dataHoraMinima() : qrLocal.dataHora("ATUALIZACAO");
    qrLocal.fecha();

    int dias = 0;
    try {
        Banco::abre(Banco::kConexaoServidor);
        qrServidor.sql({QStringLiteral("SELECT CT_DIAS_ATUALIZACAO"), QStringLiteral("  FROM CONTROLE")});
        qrServidor.abre();
        // Without a row in CONTROLE the limit is 0 days, and an update even slightly in the past
        // is outdated.
        dias = qrServidor.eof() ? 0 : qrServidor.inteiro("CT_DIAS_ATUALIZACAO");
        qrServidor.fecha();
    } catch (const ErroSistema &) {
        qrServidor.fecha();
        falhaServidor(QStringLiteral("Verificação dos dias de Atualização não concluída"));
        return ResultadoPortao::Para;
    }

    QDateTime agora;
    // A separate try from the one above, so the message names the check that failed.
    try {
        // The time comes from the server, so a wrong clock on this computer does not change the
        // result. rdb$database is Firebird's one-row system table.
        qrServidor.sql({QStringLiteral("SELECT current_timestamp as Data from rdb$database")});
        qrServidor.abre();
        agora = qrServidor.dataHora("Data");
        qrServidor.fecha();
    } catch (const ErroSistema &) {
        qrServidor.fecha();
        falhaServidor(QStringLiteral("Verificação da Data de Atualização não concluída"));
        return ResultadoPortao::Para;
    }

    if (precosDesatualizados(atualizacao, agora, dias)) {
        Mensagens::informacao(QStringLiteral("Necessário fazer atualização do preços"));
        // With no callback the user is only told, and the action goes on.
        if (abreAtualizacaoPrecos && abreAtualizacaoPrecos())
            return ResultadoPortao::Para;
    }
    return ResultadoPortao::Segue;
}
