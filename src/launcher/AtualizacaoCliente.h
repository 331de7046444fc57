#pragma once

#include "launcher/EstadoLancador.h"

#include <QStringList>

class QDir;

// "Atualizar": authenticates the customer on the server, then either carries
// out the distributor's remote wipe or runs the update scripts on the local
// file, fetches the listed files, checks their signatures, installs the client
// package and logs the access. Any stop after the transactions started rolls
// both back and leaves the installed files as they were. Why the package check
// refused an update stays on the status label; other stops show a message.
class AtualizacaoCliente {
public:
    AtualizacaoCliente(EstadoLancador &estado, PlataformaLancador plataforma, PainelLancador painel);

    enum class Resultado { Parado, Apagado, Atualizado };
    Resultado executa();

private:
    bool verificaPermissao();
    bool autentica();
    bool confirmaVersao();
    Resultado apaga();
    Resultado atualiza();
    void executaScripts();
    QStringList listaDownloads();
    void baixaArquivos(const QStringList &nomes, const QString &pastaBaixados);
    void preparaPacote(const QStringList &nomes, const QString &pastaBaixados, const QString &pastaPacote);
    void leDataServidor();
    void gravaAcesso(const QString &obs);
    void gravaVersao();

    void status(const QString &texto);
    void acrescentaStatus(const QString &texto);
    void progresso(int valor, int maximo, bool visivel);

    EstadoLancador &m_estado;
    PlataformaLancador m_plataforma;
    PainelLancador m_painel;
};

// Moves every file under `origem` to the same relative place under `destino`,
// keeping the files it replaces in `reserva`; on failure puts them back and
// throws ErroSistema. restaura() undoes a finished move.
class InstalacaoArquivos {
public:
    InstalacaoArquivos(QString destino, QString reserva);
    void instala(const QString &origem);
    void restaura();

private:
    QString m_destino;
    QString m_reserva;
    QStringList m_novos;        // relative paths placed where nothing was
    QStringList m_substituidos; // relative paths whose old file is in m_reserva
};
