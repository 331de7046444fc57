#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Brings the product photos up to date from the distributor's FTP folder:
// downloads the zip packages not yet recorded in ARQUIVOS_IMG, unpacks every
// listed package into the photo folder and deletes the zip files.
class AtualizaFotos {
public:
    struct Conta {
        QString host; // "host" or "host:port"
        QString usuario;
        QString senha;
        QString pastaRemota;  // the folder holding the packages
        QString pastaImagem;  // local photo folder, with its trailing slash
        QString pastaSistema; // program folder, with its trailing slash
    };
    // What the main window shows while it runs.
    struct Painel {
        std::function<void(const QString &)> status;
        std::function<void(qint64 posicao, qint64 maximo)> progresso;
    };

    // The account and folders of the application globals.
    static Conta contaDasGlobais();

    AtualizaFotos(Conta conta, Painel painel);

    // Runs the whole update on the local connection; throws ErroSistema with
    // the FTP client's text when the server cannot be reached, listed or a
    // download fails (what was recorded so far stays recorded).
    void executa();

    // Package names of the last run that were refused (not a bare file name).
    QStringList recusados() const { return m_recusados; }
    // Packages whose unpacking failed in the last run.
    QStringList falhas() const { return m_falhas; }

private:
    bool registrado(const QString &arquivo);
    void registra(const QString &arquivo);
    void esquece(const QString &arquivo);
    void status(const QString &texto);

    Conta m_conta;
    Painel m_painel;
    QStringList m_recusados;
    QStringList m_falhas;
};

// The main window's action: runs the update with the window's gauge and
// status label and reports the outcome.
void executaAtualizacaoFotos(QWidget *dono);
