/*
 * Sends the pending sales documents in one unattended run and turns the outcomes into a process
 * exit code. executa starts the client without a window, puts the stored login into Globais and
 * calls enviaPendentes, which settles open attempts, lists the documents and gives each its own
 * EnvioPedido. SaidaDocumento stands between that upload and the run's output. A document that is
 * not sent does not stop the ones after it.
 */
#include "ordermgmt/EnvioLinhaComando.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Globais.h"
#include "ordermgmt/EnvioPedido.h"
#include "shell/InicioCliente.h"
#include "sync/SaidaTela.h"

namespace EnvioLinhaComando {

namespace {

// Passes messages on and keeps the upload's own status lines out: the run
// prints one line per document.
class SaidaDocumento : public SaidaSincronizacao {
public:
    // Keeps only a reference, so the destination must outlive this object.
    explicit SaidaDocumento(SaidaSincronizacao &destino)
        : m_destino(destino)
    {
    }
    void status(const QString &) override {}
    void acrescenta(const QString &) override {}
    void progressoMaximo(int) override {}
    void progresso(int) override {}
    void mensagem(TipoMensagem tipo, const QString &texto) override { m_destino.mensagem(tipo, texto); }
    bool confirma(const QString &texto) override { return m_destino.confirma(texto); }

private:
    SaidaSincronizacao &m_destino;
};

// The switch has no default, so a compiler can warn when a new result lacks its text. Falhou
// leaves the switch and takes the final "falhou".
QString textoResultado(EnvioPedido::Resultado r)
{
    switch (r) {
    case EnvioPedido::Resultado::Enviado:
        return QStringLiteral("enviado");
    case EnvioPedido::Resultado::Recusado:
        return QStringLiteral("recusado");
    case EnvioPedido::Resultado::PrecosDesatualizados:
        return QStringLiteral("preços desatualizados, continua Digitado");
    case EnvioPedido::Resultado::NaoConfirmado:
        return QStringLiteral("não confirmado");
    case EnvioPedido::Resultado::Ocupado:
        return QStringLiteral("não enviado, outro envio ou atualização em andamento");
    case EnvioPedido::Resultado::EmOutroEnvio:
        return QStringLiteral("sendo enviado por outra janela ou processo, ignorado");
    case EnvioPedido::Resultado::EmDigitacao:
        return QStringLiteral("em digitação, não enviado");
    case EnvioPedido::Resultado::Falhou:
        break;
    }
    return QStringLiteral("falhou");
}

struct Pendente {
    qint64 pedido;
    QString codigo;
};

QList<Pendente> pendentes()
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("SELECT PEDIDO, COD_PEDIDO"), QStringLiteral("  FROM PEDIDOS"),
            QStringLiteral(" WHERE STATUS = :Status"), QStringLiteral("   AND TIPO_PEDIDO = :Tipo"),
            QStringLiteral(" ORDER BY COD_PEDIDO, PEDIDO")});
    qr.param(QStringLiteral("Status"), QStringLiteral("Digitado"));
    qr.param(QStringLiteral("Tipo"), QStringLiteral("V"));
    qr.abre();
    QList<Pendente> lista;
    // The whole list is read and the query closed before the first upload, because sending changes
    // STATUS, the very column this query selects on.
    for (; !qr.eof(); qr.proximo())
        lista.append({qr.inteiroLongo(QStringLiteral("PEDIDO")), qr.texto(QStringLiteral("COD_PEDIDO"))});
    qr.fecha();
    return lista;
}

} // namespace

int enviaPendentes(SaidaSincronizacao &saida, const std::function<bool()> &conectado)
{
    // Must run before the list is read: a document the server turns out to hold becomes "Enviado"
    // here and so drops out of the list.
    EnvioPedido::resolvePendentes(saida);
    const QList<Pendente> lista = pendentes();
    if (lista.isEmpty()) {
        saida.status(QStringLiteral("Nenhum pedido a enviar."));
        return 0;
    }
    int codigo = 0;
    for (const Pendente &p : lista) {
        SaidaDocumento documento(saida);
        EnvioPedido envio(documento);
        // Without this the upload would ask for confirmation and announce each success, with
        // nobody there to answer.
        envio.desacompanhado = true;
        // An empty function leaves EnvioPedido's own Internet check in place.
        if (conectado)
            envio.conectado = conectado;
        const EnvioPedido::Resultado r = envio.envia(p.pedido);
        saida.status(QStringLiteral("Pedido No. ") + p.codigo + QStringLiteral(": ") + textoResultado(r));
        // One document not sent is enough for 1, and later successes do not reset it: if the
        // second of three is refused, the third is still tried and the run returns 1.
        if (r != EnvioPedido::Resultado::Enviado)
            codigo = 1;
    }
    return codigo;
}

int executa(const QString &pastaPrograma, PlataformaCliente plataforma)
{
    SaidaLinhaComando::imprimeMensagens();
    if (!InicioCliente::executaSemJanela(std::move(plataforma), pastaPrograma))
        return 1;
    SaidaLinhaComando saida;
    Globais &g = Globais::instancia();
    // Starts as failure, so a missing registration or an ErroSistema ends in 1; only
    // enviaPendentes can turn it into 0.
    int codigo = 1;
    try {
        // The stored login: the customer's key and its password in the
        // enciphered form the server keeps.
        Banco::Consulta qr(Banco::kConexaoLocal);
        qr.sql({QStringLiteral("SELECT USUARIO, SENHA"), QStringLiteral("  FROM USUARIOS")});
        qr.abre();
        // An empty USUARIOS table gives 0, which the test below treats as not registered. Only the
        // first row is read.
        const int usuario = qr.eof() ? 0 : qr.inteiro(QStringLiteral("USUARIO"));
        const QString senha = qr.eof() ? QString() : qr.texto(QStringLiteral("SENHA"));
        qr.fecha();
        if (usuario <= 0) {
            saida.mensagem(
                TipoMensagem::Informacao,
                QStringLiteral("Instalação ainda não registrada: execute antes a atualização inicial."));
        } else {
            // Set before sending, because the upload looks the customer up on the server by this
            // key and password.
            g.xCodigoCliente = usuario;
            g.xSenhaUsuario = senha;
            codigo = enviaPendentes(saida);
        }
    } catch (const ErroSistema &e) {
        saida.mensagem(TipoMensagem::Erro, e.mensagem());
    }
    // Outside the try, so output and connections are closed after a caught ErroSistema too.
    saida.fecha();
    g.encerraConexoes();
    return codigo;
}

} // namespace EnvioLinhaComando
