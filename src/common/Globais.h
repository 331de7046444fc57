#pragma once

#include "common/Banco.h"
#include "common/Configuracao.h"
#include "common/Criptografa.h"

#include <QColor>
#include <QPixmap>
#include <QString>

#include <memory>

class SmtpCliente;

// Converts a Windows colour value (0x00BBGGRR) into a QColor.
QColor corWindows(quint32 valor);

// The process-wide state, by concern. Each concern is a plain value: a test
// or a logout sets one back with `g.sessao() = SessaoCliente{}` without
// touching the others.

// Who is logged in: the customer, its user and representative, what the
// login read for them, and this computer's name.
struct SessaoCliente {
    int xCodigoCliente = 0;
    QString xUsuarioAcesso;
    QString xNomeCliente;
    QString xSenhaUsuario;
    QString xSexo;
    QString xSenhaNet;
    bool xLoginInicial = false;
    int xCodigoRepresentante = 0;
    QString xNomeRepresentante;
    QString xEmailRepresentante;
    QString xCodFat;
    QString xDescMax;
    int xDiasAtrasoTitulo = 0;
    QString xMensagemVendas;
    QString xMensagemVendasRep;
    QString xNomeComputador;
};

// The distributor: its identity as documents and screens show it, and the
// mail account documents are sent from.
struct EmpresaDistribuidora {
    QString xEmpresaNome;
    QString xEmpresaRazao;
    QString xEmpresaEndereco;
    QString xEmpresaBairro;
    QString xEmpresaCidade;
    QString xEmpresaUf;
    QString xEmpresaCep;
    QString xEmpresaFone;
    QString xEmpresaFax;
    QString xEmpresaEmail;
    QString xEmpresaSite;
    QString xEmpresaAtividade;
    QString xSiglaEmpresa;
    QString xEmpresaRedeSocial;
    QString xEmailContato;

    // Mail settings
    QString xEmpresaHost;
    QString xEmpresaSenha;
    QString xAutenticaSmtp;
    QString xConexaoSeguraSmtp;
    QString xMetodoConexaoSmtp;
    QString xModoConexaoSmtp;
    int xPortaSmtp = 0;
};

// Where this installation keeps and finds things: its databases, the
// distributor's FTP account, its folders, its version and settings file.
struct LocaisInstalacao {
    QString xDatabaseLocal;
    QString xDatabaseServidor;
    QString xDatabaseServidorAlt;
    QString xSenhaServidor;
    QString xVersao;
    QString xFtpHost;
    QString xFtpUsuario;
    QString xFtpSenha;
    QString xFtpPasta;
    QString xFtpPastaFotos;
    QString xPastaSistema;
    QString xPastaImagem;
    QString xPastaPriv;
    QString xArquivoAnimacao;

    // Settings of the installation (Quillmar.ini)
    Configuracao configuracao;
};

// How screens and reports look: code masks, form sizes, colours and the
// shared bitmaps loaded from the image library at start-up.
struct Aparencia {
    // Display masks for codes
    QString xFormatoCli;
    QString xFormatoRep;
    QString xFormatoTra;
    QString xFormatoPro;
    QString xFormatoPed;
    QString xFormatoConPgto;
    QString xFormatoDocumento;

    // Screen and colours
    int xAlturaTela = 0;
    int xLarguraTela = 0;
    QColor xCorCampo = Qt::white;
    QColor xCorFoco = corWindows(15400959);
    QColor xCorFormulario = corWindows(15400959);
    QColor xCorGrade = corWindows(12158805);
    QColor xCorRelatorio;
    QColor xCorAuxiliar1 = corWindows(14995884);
    QColor xCorAuxiliar2 = corWindows(15921906);
    QColor xCorAuxiliar3 = corWindows(15263976);

    QPixmap bmpUsuario, bmpLupa, bmpMais, bmpMenos, bmpSetaUp, bmpSetaDown, bmpConsultaTop, bmpConsultaLeft,
        bmpConsultaLeftBottom, bmpConsultaBottomRight, bmpResultadoPesquisa, bmpBarraDivisao,
        bmpLogoRelatorio, bmpMaisA, bmpMenosA, bmpMaisV, bmpMenosV;
};

// The application object: the concerns above, whose fields keep the names
// the screens use (`Globais::instancia().xEmpresaNome`), and the shared work
// objects (connections' queries and transactions, ciphers, the mail client).
// One instance, reached from everywhere through Globais::instancia(); only
// the user-interface thread uses it.
class Globais : public SessaoCliente, public EmpresaDistribuidora, public LocaisInstalacao, public Aparencia {
public:
    static Globais &instancia();

    SessaoCliente &sessao() { return *this; }
    EmpresaDistribuidora &empresa() { return *this; }
    LocaisInstalacao &locais() { return *this; }
    Aparencia &aparencia() { return *this; }

    // Shared objects; they exist once criaConexoes() ran.
    std::unique_ptr<Banco::Consulta> qrLocal;
    std::unique_ptr<Banco::Consulta> qrLocal2;
    std::unique_ptr<Banco::Consulta> qrServidor;
    std::unique_ptr<Banco::Transacao> xTransacaoLocal;
    std::unique_ptr<Banco::Transacao> xTransacaoServidor;
    TCriptografa Criptografa;
    TCriptografa Criptografa2;
    std::unique_ptr<SmtpCliente> IdSMTP;

    // Takes the settings into the globals: cipher keys, the deciphered server
    // password, the server location (the in-house one when ParametrosExp.dat is
    // in the program folder), FTP account and folders, program folders, the local
    // database password (in xSenhaUsuario until the login) and the version.
    void aplicaConfiguracao(const Configuracao &config, const QString &pastaPrograma, const QString &versao);

    // Registers dbQuillmar (xDatabaseLocal, embedded) and dbServer
    // (xDatabaseServidor) with their credentials and makes the shared queries and
    // transactions. Nothing is opened yet.
    void criaConexoes();
    // The colours every screen uses; the button face comes from the style in use.
    void defineCores(const QColor &faceBotao);

    // Rolls back what is still active, closes both connections, drops the queries.
    void encerraConexoes();

private:
    Globais();
    ~Globais();
};
