/*
 * Fetches zip packages of product photos over FTP and unpacks them into a local folder, using a
 * table on the local connection to remember which names were already downloaded. A run goes
 * through listing, download, unpacking and deletion in that order, in one synchronous call that
 * pumps events between steps so the window keeps responding. FTP errors leave the run as
 * ErroSistema, while an ErroSistema from unpacking a package is noted and the loop goes on. The
 * free function at the end connects a run to the window and turns its outcome into a message.
 */
#include "catalogue/AtualizaFotos.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "common/Mensagens.h"
#include "common/ProcessaEventos.h"
#include "platform/FtpCliente.h"
#include "shell/Interfaces.h"

#include <QFile>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace {

// Characters ARQUIVOS_IMG.ARQUIVO holds.
constexpr qsizetype kLarguraNomePacote = 30;

const QString kDll = QStringLiteral("DelZip190.dll");

// A package name is used as a file name in the photo folder, nothing more.
bool nomePacoteAceito(const QString &nome)
{
    // The name comes from the server's listing and is later appended to local folder paths, so it
    // must pass here before any download, unpacking or deletion. The ".." test looks anywhere in
    // the name, so "a..b.zip" is refused too.
    return nomeArquivoSeguro(nome) && !nome.contains(QLatin1String("..")) &&
           nome.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

ContaFtpConexao contaFtp(const AtualizaFotos::Conta &c)
{
    ContaFtpConexao r;
    r.host = c.host;
    const int doisPontos = c.host.lastIndexOf(QLatin1Char(':'));
    // "servidor:2121" gives host "servidor" and port 2121. With no colon, a leading colon or a
    // suffix that is not a number, the whole text stays as the host and the port keeps the default
    // of ContaFtpConexao.
    if (doisPontos > 0) {
        bool ok = false;
        const int porta = c.host.mid(doisPontos + 1).toInt(&ok);
        if (ok) {
            r.host = c.host.left(doisPontos);
            r.porta = porta;
        }
    }
    r.usuario = c.usuario;
    r.senha = c.senha;
    return r;
}

} // namespace

AtualizaFotos::Conta AtualizaFotos::contaDasGlobais()
{
    // Positional initialisation: the values must follow the field order of Conta. All six are
    // strings, so a swapped pair would still compile.
    const auto &g = Globais::instancia();
    return {g.xFtpHost,     g.xFtpUsuario,  g.xFtpSenha, g.xFtpPastaFotos + QStringLiteral("/imagens/"),
            g.xPastaImagem, g.xPastaSistema};
}

AtualizaFotos::AtualizaFotos(Conta conta, Painel painel)
    : m_conta(std::move(conta))
    , m_painel(std::move(painel))
{
}

void AtualizaFotos::status(const QString &texto)
{
    // Calling an empty std::function throws std::bad_function_call, so a Painel may leave either
    // callback unset.
    if (m_painel.status)
        m_painel.status(texto);
}

bool AtualizaFotos::registrado(const QString &arquivo)
{
    // A name longer than the column was never recorded (the engine refuses
    // to compare a longer value with it).
    if (arquivo.size() > kLarguraNomePacote)
        return false;
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({QStringLiteral("SELECT ARQUIVO FROM ARQUIVOS_IMG"), QStringLiteral(" WHERE ARQUIVO = :Arquivo")});
    q.param(QStringLiteral("Arquivo"), arquivo);
    q.abre();
    const bool achou = !q.eof();
    q.fecha();
    return achou;
}

void AtualizaFotos::registra(const QString &arquivo)
{
    // A name longer than the column cannot be recorded: it is fetched again
    // on every run, as before.
    try {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({QStringLiteral("INSERT INTO ARQUIVOS_IMG(ARQUIVO) VALUES(:ARQUIVO)")});
        q.param(QStringLiteral("ARQUIVO"), arquivo);
        q.executa();
    } catch (const ErroSistema &) {
    }
}

void AtualizaFotos::esquece(const QString &arquivo)
{
    try {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({QStringLiteral("DELETE FROM ARQUIVOS_IMG WHERE ARQUIVO = :Arquivo")});
        q.param(QStringLiteral("Arquivo"), arquivo);
        q.executa();
    } catch (const ErroSistema &) {
    }
}

void AtualizaFotos::executa()
{
    // Cleared before anything can throw, so after a failed run the lists hold nothing from an
    // earlier one.
    m_recusados.clear();
    m_falhas.clear();
    status(QStringLiteral("Acessando servidor:"));
    FtpCliente ftp;
    ftp.configura(contaFtp(m_conta));
    const QStringList nomes = ftp.lista(m_conta.pastaRemota);
    status(QStringLiteral("Acessando servidor: OK"));

    QStringList pacotes;
    for (const QString &nome : nomes) {
        // Other entries of the folder are skipped silently; only zip names that fail the check are
        // reported as refused.
        if (!nome.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            continue;
        if (nomePacoteAceito(nome))
            pacotes.append(nome);
        else
            m_recusados.append(nome);
    }
    processaEventosAgora();
    const int n = static_cast<int>(pacotes.size());
    const QString de = QStringLiteral("/%1").arg(n);

    QSet<QString> baixadosAgora;
    for (int i = 0; i < n; ++i) {
        const QString &f = pacotes.at(i);
        status(QStringLiteral("Download: %1").arg(i) + de);
        if (!registrado(f)) {
            ftp.baixa(m_conta.pastaRemota + f, m_conta.pastaImagem + f,
                      [this](qint64 recebidos, qint64 total) {
                          if (m_painel.progresso)
                              m_painel.progresso(recebidos, total);
                          processaEventos();
                      });
            // Recorded only once baixa has returned: a download that throws leaves no row, so the
            // next run tries that package again.
            registra(f);
            baixadosAgora.insert(f);
        }
        processaEventos();
    }
    // Fetched for installations that still expect it; it is never loaded or run.
    ftp.baixa(m_conta.pastaRemota + kDll, m_conta.pastaSistema + kDll);
    status(QStringLiteral("Download OK"));
    if (m_painel.progresso)
        m_painel.progresso(0, 0);

    // Goes over every accepted package, not just those in baixadosAgora. If an earlier run stopped
    // after recording a package but before unpacking it, its zip is still on disk and is unpacked
    // here without a new download.
    for (int j = 0; j < n; ++j) {
        const QString &f = pacotes.at(j);
        status(QStringLiteral("Atualizando: %1").arg(j) + de);
        processaEventosAgora();
        try {
            Descompacta(m_conta.pastaImagem + f, m_conta.pastaImagem);
        } catch (const ErroSistema &) {
            m_falhas.append(f);
            // A package fetched now that cannot be unpacked is fetched again
            // next time; older ones are gone from the disk on purpose.
            if (baixadosAgora.contains(f))
                esquece(f);
        }
    }
    for (int k = 0; k < n; ++k) {
        status(QStringLiteral("Deletando: %1").arg(k) + de);
        processaEventos();
        // Packages that failed to unpack are deleted as well. A file that is already gone only
        // makes remove return false, which is ignored.
        QFile::remove(m_conta.pastaImagem + pacotes.at(k));
    }
    status(QStringLiteral("Atualização OK"));
}

void executaAtualizacaoFotos(QWidget *dono)
{
    // The window that started the update shows its progress, when it can.
    QPointer<QWidget> janela = dono;
    // Looked up again at each call because events run during the update and the window may be
    // destroyed meanwhile. QPointer then yields null, and dynamic_cast gives null both for that
    // and for a window that does not implement SaidaProgresso.
    auto saida = [janela] { return dynamic_cast<SaidaProgresso *>(janela.data()); };
    AtualizaFotos::Painel painel;
    painel.status = [saida](const QString &texto) {
        if (SaidaProgresso *s = saida())
            s->mostraStatus(texto);
    };
    painel.progresso = [saida](qint64 posicao, qint64 maximo) {
        // The gauge holds an int: large files are shown in kilobytes.
        const int escala = maximo > 1'000'000'000 ? 1024 : 1;
        // Position and maximum share one divisor, so the proportion holds: a maximum of
        // 3,000,000,000 bytes becomes 2,929,687, well within an int. Negative values are shown as
        // 0.
        if (SaidaProgresso *s = saida())
            s->mostraProgresso(static_cast<int>(std::max<qint64>(posicao, 0) / escala),
                               static_cast<int>(std::max<qint64>(maximo, 0) / escala));
    };
    const auto esconde = [saida] {
        if (SaidaProgresso *s = saida())
            s->terminaProgresso();
    };
    AtualizaFotos atualizacao(AtualizaFotos::contaDasGlobais(), painel);
    try {
        atualizacao.executa();
    } catch (const ErroSistema &e) {
        // The gauge is ended before the error text appears; on success it is ended after the
        // message.
        esconde();
        Mensagens::erro(e.mensagem());
        return;
    }
    Mensagens::informacao(QStringLiteral("Atualização das imagens executada com sucesso"));
    esconde();
}
