/*
 * Fetches the launcher package over FTP and unpacks it after checking its signature. executa picks
 * the account with conta and the remote folder with pasta, both by flow, and conexao turns the
 * account into connection data. The download leaves package and signature in the program folder,
 * and the check then works on those local files, whether or not this run fetched them.
 */
#include "sync/PacoteLancador.h"

#include "common/Globais.h"
#include "common/ProcessaEventos.h"
#include "common/RegrasDistribuidor.h"
#include "platform/AssinaturaPacote.h"
#include "platform/FtpCliente.h"

#include <QDir>
#include <QFile>

namespace PacoteLancador {

ContaFtpConexao conexao(const ContaFtp &conta)
{
    ContaFtpConexao c;
    c.host = conta.host;
    c.usuario = conta.usuario;
    c.senha = conta.senha;
    const int doisPontos = conta.host.lastIndexOf(QLatin1Char(':'));
    // With "servidor:2121" the host becomes "servidor" and the port 2121. A suffix that is not a
    // number from 1 to 65535 leaves the whole text as the host and the port untouched.
    if (doisPontos > 0) {
        bool ok = false;
        const int porta = conta.host.mid(doisPontos + 1).toInt(&ok);
        if (ok && porta > 0 && porta < 65536) {
            c.host = conta.host.left(doisPontos);
            c.porta = porta;
        }
    }
    return c;
}

ContaFtp conta(Fluxo fluxo, const Globais &g)
{
    if (fluxo == Fluxo::Precos)
        return g.configuracao.ftpPrecos;
    if (RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).pacoteNaContaAtualizacao)
        return g.configuracao.ftpAtualizacao;
    ContaFtp c;
    c.host = g.xFtpHost;
    c.usuario = g.xFtpUsuario;
    c.senha = g.xFtpSenha;
    return c;
}

QString pasta(Fluxo fluxo, const Globais &g)
{
    if (fluxo == Fluxo::Precos)
        return QStringLiteral("Web/downloads/") + g.xSiglaEmpresa + QStringLiteral("/cliente");
    return g.xFtpPasta + QStringLiteral("/cliente");
}

void executa(Fluxo fluxo, SaidaSincronizacao &saida, const std::function<void(qint64, qint64)> &progresso)
{
    const Globais &g = Globais::instancia();
    const QString destino = QDir(g.xPastaSistema).filePath(kPacote);
    const QString assinatura = destino + QStringLiteral(".sig");

    saida.status(QStringLiteral("Acessando servidor:"));
    processaEventosAgora();
    FtpCliente ftp;
    ftp.configura(conexao(conta(fluxo, g)));
    const QString remota = pasta(fluxo, g);
    const QStringList nomes = ftp.lista(remota);
    saida.acrescenta(QStringLiteral(" OK"));
    processaEventosAgora();

    if (nomes.contains(kPacote)) {
        // A stale signature must never vouch for a new package.
        QFile::remove(assinatura);
        saida.status(QStringLiteral("Atualizando: ") + kPacote);
        ftp.baixa(remota + QLatin1Char('/') + kPacote, destino, [&](qint64 recebidos, qint64 total) {
            if (progresso)
                progresso(recebidos, total);
            processaEventos();
        });
        // When the server lists no signature, none is left on disk, because the old one was
        // removed above; the check below then gets a path without a file.
        if (nomes.contains(kPacote + QStringLiteral(".sig")))
            ftp.baixa(remota + QLatin1Char('/') + kPacote + QStringLiteral(".sig"), assinatura);
        saida.status(QStringLiteral("Atualização OK"));
    }

    // A package kept from an earlier run passes this test too, so it is checked and unpacked again
    // even when the server lists none.
    if (!QFile::exists(destino)) {
        saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Arquivo não localizado: ") + destino);
        return;
    }
    try {
        AssinaturaPacote::verificaEDescompacta(destino, assinatura, g.configuracao.chavePublicaPacote,
                                               g.xPastaSistema);
    } catch (const ErroSistema &e) {
        // The installed files stay as they were; the run goes on.
        saida.mensagem(TipoMensagem::Aviso,
                       QStringLiteral("Pacote de atualização recusado: ") + e.mensagem());
    }
}

} // namespace PacoteLancador
