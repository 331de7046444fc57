/*
 * Unpacks a zip archive into a folder with libzip, reporting failures as ErroSistema. extraiZip
 * opens the archive read-only, and confereEntradas turns each entry into an Item before anything
 * is written, so a refused name or symbolic link ends the call with the target folder not yet
 * created. A second pass over that list creates the folders, compares their real paths with that
 * of the target, and streams the contents through QSaveFile. A failure in this second pass leaves
 * the files already extracted in place.
 */
#include "platform/Zip.h"

#include "base/Erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <zip.h>

#include <memory>
#include <vector>

namespace {

// Unix file type bits as stored in the high half of an entry's external
// attributes; spelled out because <sys/stat.h> has no S_IFLNK on Windows.
constexpr zip_uint32_t kTipoMascara = 0170000;
constexpr zip_uint32_t kTipoLink = 0120000;
constexpr zip_uint32_t kTipoPasta = 0040000;
// Execute bits of owner, group and others; one of them is enough to mark an entry executable.
constexpr zip_uint32_t kExecutavel = 0111;

// zip_discard closes the archive without writing anything back, which suits a handle opened only
// for reading.
struct FechaZip {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FechaEntrada {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;
using Entrada = std::unique_ptr<zip_file_t, FechaEntrada>;

// One entry that passed the checks. The index, not the name, is used to open it later, so two
// entries with the same name stay distinct; nome keeps the archive's spelling for error messages.
struct Item {
    zip_uint64_t indice;
    QString nome;
    QString relativo; // cleaned path inside the target folder
    bool pasta;
    bool executavel;
};

[[noreturn]] void recusa(const QString &nome, const QString &motivo)
{
    throw ErroSistema(QStringLiteral("Arquivo compactado recusado: a entrada \"%1\" %2.").arg(nome, motivo));
}

QString textoErroAbertura(int codigo)
{
    zip_error_t erro;
    zip_error_init_with_code(&erro, codigo);
    // The text belongs to erro, so it is copied into a QString before zip_error_fini releases it.
    const QString texto = QString::fromUtf8(zip_error_strerror(&erro));
    zip_error_fini(&erro);
    return texto;
}

Zip abre(const QString &arquivo)
{
    int codigo = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo);
    if (z)
        return Zip(z);
    switch (codigo) {
    case ZIP_ER_NOENT:
        throw ErroSistema(QStringLiteral("Arquivo não localizado: ") + arquivo);
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
        throw ErroSistema(
            QStringLiteral("O arquivo \"%1\" não é um arquivo compactado válido.").arg(arquivo));
    default:
        throw ErroSistema(QStringLiteral("Não foi possível ler o arquivo compactado \"%1\": %2.")
                              .arg(arquivo, textoErroAbertura(codigo)));
    }
}

// Checks one entry name and returns its path relative to the target folder.
// Both separators count, whatever the host: archives made on Windows by some
// tools use backslashes.
QString caminhoSeguro(const QString &nome)
{
    const QString foraDaPasta = QStringLiteral("sairia da pasta de destino");
    if (nome.isEmpty())
        recusa(nome, QStringLiteral("não tem nome"));
    if (nome.startsWith(u'/') || nome.startsWith(u'\\'))
        recusa(nome, foraDaPasta);
    // A drive prefix needs no slash after it to count: "C:x.txt" is refused as well as "C:/x.txt",
    // on every host.
    if (nome.size() >= 2 && nome.at(1) == u':' && nome.at(0).isLetter())
        recusa(nome, foraDaPasta);

    // Empty and "." parts are dropped, so "a\./b//c.txt" becomes "a/b/c.txt" and "./" becomes an
    // empty path. A ".." is refused wherever it stands, even in "a/../b", which would stay inside.
    QStringList partes;
    for (const QString &parte : nome.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
        if (parte == QLatin1String(".."))
            recusa(nome, foraDaPasta);
#ifdef Q_OS_WIN
        // "name:stream" would write an alternate data stream.
        if (parte.contains(u':'))
            recusa(nome, foraDaPasta);
#endif
        if (!parte.isEmpty() && parte != QLatin1String("."))
            partes << parte;
    }
    return partes.join(u'/');
}

std::vector<Item> confereEntradas(zip_t *z, const QString &arquivo)
{
    const zip_int64_t total = zip_get_num_entries(z, 0);
    // Must come before the cast below, where a negative count would become a huge size.
    if (total < 0)
        throw ErroSistema(QStringLiteral("Não foi possível ler o arquivo compactado \"%1\".").arg(arquivo));

    std::vector<Item> itens;
    itens.reserve(static_cast<size_t>(total));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(total); ++i) {
        const char *bruto = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
        if (!bruto)
            throw ErroSistema(QStringLiteral("Não foi possível ler o arquivo compactado \"%1\": %2.")
                                  .arg(arquivo, QString::fromUtf8(zip_strerror(z))));
        Item item{i, QString::fromUtf8(bruto), {}, false, false};
        item.relativo = caminhoSeguro(item.nome);

        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        // The high half is read as a Unix mode only when the entry says it was made on Unix.
        // Otherwise the entry counts as not executable, and only its name can make it a folder.
        if (zip_file_get_external_attributes(z, i, 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX) {
            // For example, 0100755 is a regular file with execute bits, while 0120777 masked with
            // kTipoMascara gives 0120000, a link.
            const zip_uint32_t modo = atributos >> 16;
            if ((modo & kTipoMascara) == kTipoLink)
                recusa(item.nome, QStringLiteral("é um link simbólico"));
            item.pasta = (modo & kTipoMascara) == kTipoPasta;
            item.executavel = (modo & kExecutavel) != 0;
        }
        // Tested on the raw name, because caminhoSeguro has already dropped the trailing
        // separator: "docs/" gives "docs".
        item.pasta = item.pasta || item.nome.endsWith(u'/') || item.nome.endsWith(u'\\');
        itens.push_back(std::move(item));
    }
    return itens;
}

void criaPasta(const QString &caminho)
{
    if (!QDir().mkpath(caminho))
        throw ErroSistema(
            QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(caminho)));
}

// The names are clean, but a link already sitting in the target folder could
// still lead elsewhere.
void confereDentro(const QString &caminho, const QString &raizReal, const QString &nome)
{
    // Resolves links, and gives an empty string for a path that does not exist, so the folder must
    // be created before this check.
    const QString real = QFileInfo(caminho).canonicalFilePath();
    // The added slash keeps siblings out: with the root "/tmp/out", "/tmp/out2" does not match.
    if (real != raizReal && !real.startsWith(raizReal + u'/'))
        recusa(nome, QStringLiteral("sairia da pasta de destino"));
}

void extraiArquivo(zip_t *z, const Item &item, const QString &destino, const QString &arquivo)
{
    Entrada entrada(zip_fopen_index(z, item.indice, 0));
    if (!entrada)
        throw ErroSistema(QStringLiteral("Não foi possível ler a entrada \"%1\" de \"%2\": %3.")
                              .arg(item.nome, arquivo, QString::fromUtf8(zip_strerror(z))));

    // QSaveFile writes through a link to its target; an entry replaces the link.
    if (QFileInfo(destino).isSymLink() && !QFile::remove(destino))
        throw ErroSistema(
            QStringLiteral("Não foi possível gravar \"%1\".").arg(QDir::toNativeSeparators(destino)));

    // Data goes to a temporary file until commit(), so an exception in the loop discards the
    // partial output.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw ErroSistema(QStringLiteral("Não foi possível gravar \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(destino), saida.errorString()));

    std::vector<char> bloco(64 * 1024);
    for (;;) {
        const zip_int64_t lidos = zip_fread(entrada.get(), bloco.data(), bloco.size());
        if (lidos < 0)
            throw ErroSistema(
                QStringLiteral("Não foi possível ler a entrada \"%1\" de \"%2\": %3.")
                    .arg(item.nome, arquivo, QString::fromUtf8(zip_file_strerror(entrada.get()))));
        // Zero is the end of the entry; an empty entry gets here on the first read and still
        // yields an empty file.
        if (lidos == 0)
            break;
        if (saida.write(bloco.data(), lidos) != lidos)
            throw ErroSistema(QStringLiteral("Não foi possível gravar \"%1\": %2.")
                                  .arg(QDir::toNativeSeparators(destino), saida.errorString()));
    }
    if (!saida.commit())
        throw ErroSistema(QStringLiteral("Não foi possível gravar \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(destino), saida.errorString()));

    // Done after commit(), when the file exists under its final name. Only execute bits are added;
    // the rest of the stored mode is not applied.
    if (item.executavel) {
        QFile f(destino);
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                         QFileDevice::ExeOther);
    }
}

} // namespace

void extraiZip(const QString &arquivo, const QString &pasta)
{
    if (!QFileInfo::exists(arquivo))
        throw ErroSistema(QStringLiteral("Arquivo não localizado: ") + arquivo);

    Zip z = abre(arquivo);
    // All names first: a refused archive leaves no trace, not even the folder.
    const std::vector<Item> itens = confereEntradas(z.get(), arquivo);

    const QString raiz = QDir::cleanPath(QDir(pasta).absolutePath());
    criaPasta(raiz);
    const QString raizReal = QFileInfo(raiz).canonicalFilePath();
    for (const Item &item : itens) {
        // An entry such as "./" names the target folder itself, which already exists.
        if (item.relativo.isEmpty())
            continue;
        const QString destino = raiz + u'/' + item.relativo;
        // An archive may hold "a/b.txt" without an entry for "a/", so a file's parent folder is
        // created here too.
        const QString pastaDestino = item.pasta ? destino : QFileInfo(destino).path();
        criaPasta(pastaDestino);
        confereDentro(pastaDestino, raizReal, item.nome);
        if (!item.pasta)
            extraiArquivo(z.get(), item, destino, arquivo);
    }
}
