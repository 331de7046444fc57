#pragma once

#include <QString>

struct ContaFtp {
    QString host;
    QString usuario;
    QString senha;
};

// Everything the programs must know before they can reach a database or a
// server, read from Quillmar.ini beside the programs. Passwords stay in memory
// only; nothing here is ever logged or shown.
struct Configuracao {
    QString arquivo; // the ini file this was read from

    QString chaveCifra;          // [Cifra] Chave
    QString siglaEmpresa;        // [Distribuidor] Sigla
    QString servidorPadrao;      // [Servidor] Padrao
    QString servidorAlternativo; // [Servidor] Alternativo (defaults to Padrao)
    QString servidorInterno;     // [Servidor] Interno (used when ParametrosExp.dat exists)
    QString servidorUsuario;     // [Servidor] Usuario
    QString servidorSenhaCripto; // [Servidor] SenhaCripto, enciphered hexadecimal form
    QString localUsuario;        // [Local] Usuario
    QString localSenha;          // [Local] Senha
    ContaFtp ftp;                // [Ftp]: photos and the client's own packages
    ContaFtp ftpAtualizacao;     // [FtpAtualizacao]: second account on the update server
    ContaFtp ftpPrecos;          // [FtpPrecos]: third account, used by the price refresh
    QString chavePublicaPacote;  // [Pacote] ChavePublica, base64 of the Ed25519 public key
    QString arquivoCaSmtp;       // [Smtp] ArquivoCA, empty = the system's trusted certificates
    int portaSmtp = 587;         // [Smtp] Porta: the submission port unless an installation says otherwise
    QString emailContatoPdf;     // [Pdf] EmailContato
    // [Banco] EsperaBloqueio: seconds a flow waits for a row another
    // connection holds before it gives up with a message.
    int esperaBloqueio = 120;

    // Reads the file; throws ErroSistema naming the file when it is missing,
    // unreadable or lacks a required key. Relative paths in the file are taken
    // relative to the file's folder.
    static Configuracao carrega(const QString &arquivo);

    // Quillmar.ini in the given folder (the programs pass their own folder).
    static QString arquivoPadrao(const QString &pastaPrograma);
};

// True for "host:path" (also "host/port:path"), false for a plain path of an
// embedded file, including Windows drive paths such as "C:\dados\x.fdb".
bool localizacaoRemota(const QString &localizacao);
