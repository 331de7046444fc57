/*
 * Loads the programs' settings from one ini file and stops at the first problem, so a caller gets
 * a complete Configuracao or an ErroSistema. Required values go through a helper that throws when
 * they are blank; optional ones are read directly and may stay empty or keep a default. Local
 * paths become absolute against the ini file's folder, while a location on a server, as told by
 * localizacaoRemota(), passes through untouched.
 */
#include "common/Configuracao.h"

#include "base/Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

QString resolveCaminho(const QDir &base, const QString &caminho)
{
    // Stays empty because absoluteFilePath() of an empty name gives the folder itself, and an
    // unset value would then look set.
    if (caminho.isEmpty())
        return caminho;
    // An absolute path is kept; with base /opt/q, ../dados/x.fdb becomes /opt/dados/x.fdb.
    return QDir::cleanPath(base.absoluteFilePath(caminho));
}

QString resolveLocalizacao(const QDir &base, const QString &localizacao)
{
    // The path after a host belongs to the server's file system, so it must not be joined to the
    // local folder.
    if (localizacao.isEmpty() || localizacaoRemota(localizacao))
        return localizacao;
    return resolveCaminho(base, localizacao);
}

ContaFtp leConta(QSettings &ini, const QString &grupo)
{
    ContaFtp conta;
    conta.host = ini.value(grupo + "/Host").toString().trimmed();
    // User and password are not trimmed, since blanks may belong to them; a missing group yields
    // empty strings, not an error.
    conta.usuario = ini.value(grupo + "/Usuario").toString();
    conta.senha = ini.value(grupo + "/Senha").toString();
    return conta;
}

} // namespace

bool localizacaoRemota(const QString &localizacao)
{
    // A host name (with an optional "/port") has at least two characters before
    // the colon, so "C:" is a drive.
    static const QRegularExpression remota(QStringLiteral("^[^/\\\\:]{2,}(/[0-9]+)?:"));
    return remota.match(localizacao).hasMatch();
}

QString Configuracao::arquivoPadrao(const QString &pastaPrograma)
{
    return QDir(pastaPrograma).filePath(QStringLiteral("Quillmar.ini"));
}

Configuracao Configuracao::carrega(const QString &arquivo)
{
    const QFileInfo info(arquivo);
    const QString caminho = info.absoluteFilePath();
    // QSettings takes a missing file for an empty one without an error, so existence and
    // readability are tested first.
    if (!info.exists())
        throw ErroSistema(QStringLiteral("Arquivo de configuração não encontrado: %1").arg(caminho));
    QFile teste(caminho);
    if (!info.isFile() || !teste.open(QIODevice::ReadOnly))
        throw ErroSistema(QStringLiteral("Não foi possível ler o arquivo de configuração: %1").arg(caminho));
    teste.close();

    QSettings ini(caminho, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw ErroSistema(
            QStringLiteral("O arquivo de configuração está com formato inválido: %1").arg(caminho));

    const auto exige = [&](const QString &chave) {
        const QString valor = ini.value(chave).toString();
        // Blanks alone count as missing, but the value is returned untrimmed: the cipher key keeps
        // its outer blanks and the other callers trim.
        if (valor.trimmed().isEmpty())
            throw ErroSistema(
                QStringLiteral("Falta o valor \"%1\" no arquivo de configuração: %2").arg(chave, caminho));
        return valor;
    };

    const QDir base = info.absoluteDir();
    Configuracao c;
    c.arquivo = caminho;
    c.chaveCifra = exige(QStringLiteral("Cifra/Chave"));
    c.siglaEmpresa = exige(QStringLiteral("Distribuidor/Sigla")).trimmed();
    // Trimmed before the remote test: a blank ahead of C: would put two characters before the
    // colon and make the drive pass for a host.
    c.servidorPadrao = resolveLocalizacao(base, exige(QStringLiteral("Servidor/Padrao")).trimmed());
    c.servidorAlternativo = resolveLocalizacao(base, ini.value("Servidor/Alternativo").toString().trimmed());
    if (c.servidorAlternativo.isEmpty())
        c.servidorAlternativo = c.servidorPadrao;
    c.servidorInterno = resolveLocalizacao(base, ini.value("Servidor/Interno").toString().trimmed());
    c.servidorUsuario = exige(QStringLiteral("Servidor/Usuario")).trimmed();
    c.servidorSenhaCripto = ini.value("Servidor/SenhaCripto").toString().trimmed();
    c.localUsuario = exige(QStringLiteral("Local/Usuario")).trimmed();
    c.localSenha = ini.value("Local/Senha").toString();
    c.ftp = leConta(ini, QStringLiteral("Ftp"));
    c.ftpAtualizacao = leConta(ini, QStringLiteral("FtpAtualizacao"));
    c.ftpPrecos = leConta(ini, QStringLiteral("FtpPrecos"));
    c.chavePublicaPacote = ini.value("Pacote/ChavePublica").toString().trimmed();
    c.arquivoCaSmtp = resolveCaminho(base, ini.value("Smtp/ArquivoCA").toString().trimmed());
    c.emailContatoPdf = ini.value("Pdf/EmailContato").toString().trimmed();
    if (const QString espera = ini.value("Banco/EsperaBloqueio").toString().trimmed(); !espera.isEmpty()) {
        bool ok = false;
        c.esperaBloqueio = espera.toInt(&ok);
        // Text such as 2m clears ok, and 0 or 3601 is out of range; a blank value skips this block
        // and keeps the default.
        if (!ok || c.esperaBloqueio < 1 || c.esperaBloqueio > 3600)
            throw ErroSistema(
                QStringLiteral("Valor inválido para [Banco] EsperaBloqueio em %1: %2 (segundos, de 1 a 3600)")
                    .arg(arquivo, espera));
    }
    if (const QString porta = ini.value("Smtp/Porta").toString().trimmed(); !porta.isEmpty()) {
        bool ok = false;
        c.portaSmtp = porta.toInt(&ok);
        if (!ok || c.portaSmtp < 1 || c.portaSmtp > 65535)
            throw ErroSistema(QStringLiteral("Porta SMTP inválida em %1: %2").arg(arquivo, porta));
    }
    return c;
}
