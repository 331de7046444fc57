/*
 * Looks a field up in a row map: an exact key wins, then the first key differing only in case, and
 * an absent field gives an invalid QVariant.
 */
#include "orders/CamposPedido.h"

#include "common/Banco.h"

QVariant campoDaLinha(const QVariantMap &linha, const QString &nome)
{
    const auto exato = linha.constFind(nome);
    if (exato != linha.constEnd())
        return *exato;
    for (auto it = linha.constBegin(); it != linha.constEnd(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QString textoDaLinha(const QVariantMap &linha, const QString &nome)
{
    return Banco::comoTexto(campoDaLinha(linha, nome));
}
