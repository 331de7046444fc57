/*
 * Runs the first registration on behalf of the login dialog. The typed name and password are
 * copied into the dialog's fields and handed to the Sincronizador, which reports back through an
 * adapter that writes to the dialog's label and progress bar. The outcome returns through the
 * dialog's own fields, as the function has no return value.
 */
#include "sync/AutenticaCliente.h"

#include "login/Acesso_f.h"
#include "sync/SaidaTela.h"
#include "sync/Sincronizador.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace {

// The dialog's label shows one status at a time; messages and questions
// become boxes over it.
class SaidaAcesso : public SaidaSincronizacao {
public:
    explicit SaidaAcesso(TAcesso &acesso)
        : m_acesso(acesso)
    {
    }
    void status(const QString &texto) override { m_acesso.lbAcesso->setText(texto); }
    void acrescenta(const QString &texto) override
    {
        m_acesso.lbAcesso->setText(m_acesso.lbAcesso->text() + texto);
    }
    void progressoMaximo(int maximo) override { m_acesso.pbProgresso->setMaximum(maximo); }
    void progresso(int posicao) override
    {
        // A position past the announced maximum switches the bar to its busy look, which Qt shows
        // for a 0 to 0 range. With a maximum of 100, position 101 does this, and later positions
        // leave it so.
        if (m_acesso.pbProgresso->maximum() > 0 && posicao > m_acesso.pbProgresso->maximum())
            m_acesso.pbProgresso->setMaximum(0);
        m_acesso.pbProgresso->setValue(posicao);
    }
    void mensagem(TipoMensagem tipo, const QString &texto) override { SaidaTela::mostra(tipo, texto); }
    bool confirma(const QString &texto) override { return SaidaTela::pergunta(texto); }
    void terminaProgresso() override { m_acesso.pbProgresso->hide(); }

private:
    TAcesso &m_acesso;
};

} // namespace

void AutenticaCliente(TAcesso &acesso)
{
    acesso.xUsuario = acesso.cbUsuario->currentText();
    acesso.xSenha = acesso.edSenha->text();
    SaidaAcesso saida(acesso);
    acesso.pbProgresso->show();
    Sincronizador sincronizador(saida);
    const Sincronizador::Resultado resultado = sincronizador.registraInicial(acesso.xUsuario, acesso.xSenha);
    // Both values are copied whatever the result; xErro, in contrast, keeps its earlier value
    // unless the run committed.
    acesso.xDataServer = sincronizador.dataServer();
    acesso.xDataServerProdutos = sincronizador.dataServerProdutos();
    if (resultado == Sincronizador::Resultado::Confirmado) {
        acesso.xErro = false;
        acesso.pbProgresso->hide();
    }
}
