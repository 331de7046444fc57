/*
 * Creates the delivered file, then opens it through a short-lived connection to apply the start-up
 * changes; that connection is removed on success and failure alike, so its name can be used again.
 */
#include "support/ModeloLocal.h"

#include "common/Banco.h"
#include "datastore/EsquemaLocal.h"

namespace AmbienteTeste {

void criaModeloLocal(const QString &caminho, const QString &usuario, const QString &senha)
{
    EsquemaLocal::criaArquivoEntregue(caminho, usuario, senha);
    const QString conexao = QStringLiteral("modeloArquivoLocal");
    Banco::configuraConexao(conexao, caminho, usuario, senha);
    try {
        Banco::abre(conexao);
        EsquemaLocal::atualiza(conexao);
    } catch (...) {
        Banco::removeConexao(conexao);
        throw;
    }
    Banco::removeConexao(conexao);
}

} // namespace AmbienteTeste
