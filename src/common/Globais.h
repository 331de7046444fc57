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

// The process-wide state of the programs: who is logged in, the distributor's
// identity, mail and FTP settings, folders, code masks, colours, the shared work
// queries and transactions and the cipher objects. One instance, reached from
// everywhere through Globais::instancia(); only the user-interface thread uses it.
class Globais {
public:
    static Globais &instancia();

    // Logged-in customer and user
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

    // Distributor identity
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

    // Mail settings
    QString xEmpresaHost;
    QString xEmpresaSenha;
    QString xAutenticaSmtp;
    QString xConexaoSeguraSmtp;
    QString xMetodoConexaoSmtp;
    QString xModoConexaoSmtp;
    int xPortaSmtp = 0;

    // Server, FTP and paths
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
    QString xEmpresaRedeSocial;
    QString xEmailContato;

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

    // Shared bitmaps, loaded from the image library at start-up
    QPixmap bmpUsuario, bmpLupa, bmpMais, bmpMenos, bmpSetaUp, bmpSetaDown, bmpConsultaTop, bmpConsultaLeft,
        bmpConsultaLeftBottom, bmpConsultaBottomRight, bmpResultadoPesquisa, bmpBarraDivisao,
        bmpLogoRelatorio, bmpMaisA, bmpMenosA, bmpMaisV, bmpMenosV;

    // Settings of the installation (Quillmar.ini)
    Configuracao configuracao;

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
