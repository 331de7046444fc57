/*
 * Copies the catalogue from the server database to the local one: groups, products, supplier
 * codes, discounts, payment terms and carriers. Small tables are emptied and refilled through
 * copiaTabela, while products and supplier codes are read by a parallel reader and written here,
 * in full or by change date according to the flow. produtos also stores the customer's discounts
 * in m_descontosCliente, which descontosCliente consults, so it has to run first for that shortcut
 * to apply. descontosLinha belongs after descontosCliente, which would otherwise overwrite the
 * discounts of the single lines with the general ones.
 */
#include "sync/PassosCatalogo.h"

#include "common/Banco.h"
#include "common/Globais.h"
#include "common/ProcessaEventos.h"
#include "sync/LeituraParalela.h"
#include "sync/ProdutoLocal.h"

#include <QVariantMap>

#include <ibase.h>

#include <optional>

namespace {

using Banco::Consulta;

const QString kLocal = Banco::kConexaoLocal;
const QString kServidor = Banco::kConexaoServidor;

// Names each parameter after its column, so ligaParametros can fill the statement from the same
// list: table T with columns A and B gives "INSERT INTO T(A, B)" and "VALUES(:A, :B)".
QStringList sqlInsert(const QString &tabela, const QStringList &colunas)
{
    QStringList params;
    for (const QString &c : colunas)
        params.append(QLatin1Char(':') + c);
    return {QStringLiteral("INSERT INTO %1(%2)").arg(tabela, colunas.join(QStringLiteral(", "))),
            QStringLiteral("     VALUES(%1)").arg(params.join(QStringLiteral(", ")))};
}

// A column without an entry in valores is bound as an invalid QVariant, so the keys must match the
// column names exactly, case included.
void ligaParametros(Consulta &qr, const QStringList &colunas, const QVariantMap &valores)
{
    for (const QString &c : colunas)
        qr.param(c, valores.value(c));
}

// A text column of the current row as UTF-8 (null for NULL), as texto()
// reads it.
QByteArray utf8De(Fb::Comando &linha, int coluna)
{
    // VARCHAR and blob columns hand over their bytes directly, which spares a conversion to
    // QString and back for each value; other types take the way through texto().
    const unsigned tipo = linha.campo(coluna).tipo;
    if (tipo == SQL_VARYING || tipo == SQL_BLOB)
        return linha.bytes(coluna);
    const QString t = linha.texto(coluna);
    return t.isNull() ? QByteArray() : t.toUtf8();
}

// Inserts text rows several at a time: one EXECUTE BLOCK with the parameters
// of several rows costs one round trip and one statement execution instead of
// one per row. Parameters take their column's own type.
class LoteInsercao {
public:
    // linhasPorLote fixes the size of the statement prepared here, so it must be at least 1. Rows
    // gather in memory until that many are waiting.
    LoteInsercao(const QString &conexao, const QString &tabela, const QStringList &colunas, int linhasPorLote)
        : m_conexao(conexao)
        , m_tabela(tabela)
        , m_colunas(colunas)
        , m_lote(linhasPorLote)
        , m_cheia(conexao, sql(linhasPorLote))
    {
    }
    // One UTF-8 value per column, in the columns' order.
    void adiciona(std::initializer_list<QByteArray> linha)
    {
        for (const QByteArray &v : linha)
            m_pendentes.push_back(v);
        // The list holds values, not rows: 64 rows of 2 columns are sent when it reaches 128. A
        // row with too few or too many values would shift the columns of the rows after it.
        if (m_pendentes.size() >= size_t(m_lote) * size_t(m_colunas.size()))
            envia();
    }
    // Must be called after the last adiciona. There is no destructor that sends the rest, so an
    // incomplete group would otherwise be dropped without notice.
    void conclui()
    {
        if (!m_pendentes.empty())
            envia();
    }

private:
    // Builds one INSERT per row inside the block. For 2 rows of 2 columns the parameters are P0_0,
    // P0_1, P1_0 and P1_1, in the same row by row order in which adiciona stores the values, so a
    // value's index is also its parameter's position.
    QString sql(int linhas) const
    {
        QStringList parametros, corpo;
        for (int r = 0; r < linhas; ++r) {
            QStringList valores;
            for (int c = 0; c < m_colunas.size(); ++c) {
                const QString nome = QStringLiteral("P%1_%2").arg(r).arg(c);
                parametros.append(
                    QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(nome, m_tabela, m_colunas[c]));
                // Quoted, so the driver layer never takes it for a placeholder.
                valores.append(QStringLiteral(":\"%1\"").arg(nome));
            }
            corpo.append(
                QStringLiteral("  INSERT INTO %1 (%2) VALUES (%3);")
                    .arg(m_tabela, m_colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
        }
        return QStringLiteral("EXECUTE BLOCK (%1)\nAS\nBEGIN\n%2\nEND")
            .arg(parametros.join(QStringLiteral(", ")), corpo.join(QLatin1Char('\n')));
    }
    // Sends what is waiting as one statement. A full group reuses m_cheia; a shorter one needs a
    // block with fewer parameters, prepared for just that number of rows.
    void envia()
    {
        const int linhas = int(m_pendentes.size() / size_t(m_colunas.size()));
        // Only the last group of a copy is short.
        if (linhas != m_lote)
            m_parcial.emplace(m_conexao, sql(linhas));
        Banco::Comando &comando = linhas == m_lote ? m_cheia : *m_parcial;
        Fb::Comando &tipado = comando.comando();
        for (size_t i = 0; i < m_pendentes.size(); ++i)
            tipado.ligaTexto(int(i), m_pendentes[i]);
        comando.executa();
        // Reached only when the execution did not throw; the emptied list then starts the next
        // group at position 0.
        m_pendentes.clear();
    }

    QString m_conexao;
    QString m_tabela;
    QStringList m_colunas;
    int m_lote;
    // Must stay below m_tabela and m_colunas: members are initialised in order of declaration, and
    // the constructor calls sql(), which reads both, to prepare this statement.
    Banco::Comando m_cheia;
    std::optional<Banco::Comando> m_parcial;
    std::vector<QByteArray> m_pendentes;
};

} // namespace

// The month columns are worked out once from the date in the context, so the product selects and
// the field lookups of this object agree on them.
PassosCatalogo::PassosCatalogo(ContextoSincronizacao &contexto)
    : m_ctx(contexto)
    , m_meses(colunasMeses(contexto.dataServer.date()))
{
}

void PassosCatalogo::status(const QString &texto)
{
    m_ctx.saida->status(texto);
}

void PassosCatalogo::ok()
{
    m_ctx.saida->acrescenta(QStringLiteral(" OK"));
}

// Advances the caller's own counter, which each step starts at 0, and handles pending events after
// the row so that long copies do not block them.
void PassosCatalogo::linhaCopiada(int &linhas)
{
    m_ctx.saida->progresso(++linhas);
    processaEventos();
}

// The statement must name its count Qtde, and comAlteracao must be true exactly when the text
// contains :Alteracao. A result without rows counts as 0.
int PassosCatalogo::conta(const QStringList &sql, bool comAlteracao)
{
    Consulta qr(kServidor);
    qr.sql(sql);
    if (comAlteracao)
        qr.param("Alteracao", m_ctx.dataCatalogo);
    qr.abre();
    const int qtde = qr.eof() ? 0 : qr.inteiro("Qtde");
    qr.fecha();
    return qtde;
}

// Replaces a whole local table. The server query is opened before the local DELETE, so the old
// rows are still in place while it is being tried. c.liga carries one server row into the
// parameters of the local INSERT, whose text is set once and executed for each row.
void PassosCatalogo::copiaTabela(const CopiaTabela &c)
{
    Consulta srv(kServidor), loc(kLocal);
    status(c.verificando);
    guardado(true, c.falhaVerificacao, [&] {
        srv.sql(c.select);
        srv.abre();
    });
    ok();
    guardado(true, c.falhaApagar, [&] {
        loc.sql({c.apaga});
        loc.executa();
    });
    status(c.atualizando);
    // No count is taken for these tables, so the maximum is 0 while linhaCopiada still reports the
    // running number of rows.
    m_ctx.saida->progressoMaximo(0);
    int linhas = 0;
    guardado(c.guardaAtualizacao, c.falhaAtualizacao, [&] {
        loc.sql(c.insere);
        for (; !srv.eof(); srv.proximo()) {
            c.liga(srv, loc);
            loc.executa();
            linhaCopiada(linhas);
        }
    });
    srv.fecha();
    ok();
    m_ctx.saida->progresso(0);
}

void PassosCatalogo::grupos()
{
    copiaTabela(
        {"Verificando Grupos:",
         "Verificação dos Grupos não concluída",
         {"SELECT GRU_CODGRU, GRU_DESGRU", "  FROM CADGRU"},
         "Apagar Grupos não concluída",
         "DELETE FROM GRUPOS",
         "Atualizando Grupos:",
         true,
         "Atualização dos Grupos não concluída",
         {"INSERT INTO GRUPOS(GRUPO, COD_GRUPO, DESCRICAO)", "     VALUES(:GRUPO, :COD_GRUPO, :DESCRICAO)"},
         [](const Consulta &srv, Consulta &loc) {
             // The same code is stored twice: as a number in GRUPO and as the original text in
             // COD_GRUPO, which keeps details such as leading zeros.
             const QString codigo = srv.texto("GRU_CODGRU");
             loc.param("GRUPO", inteiroDeTexto(codigo));
             loc.param("COD_GRUPO", codigo);
             loc.param("DESCRICAO", srv.texto("GRU_DESGRU"));
         }});
}
// Inicial empties the local table and inserts each row it reads; the other flows take the products
// changed after dataCatalogo, try an UPDATE first and insert what is not there yet. Precos reads a
// reduced set of columns, so a product new to the local copy has to be read again in full.
void PassosCatalogo::produtos()
{
    const Fluxo fluxo = m_ctx.fluxo;
    const bool completo = fluxo != Fluxo::Precos;
    // The select and the count below share this filter, so the gauge's maximum fits the rows that
    // will arrive. Inicial demands released products; the other flows go by change date alone.
    const QString filtro = fluxo == Fluxo::Inicial
                               ? QStringLiteral(" WHERE Produto IS NOT NULL AND PR_LIBERADO = 'S'")
                               : QStringLiteral(" WHERE Produto IS NOT NULL AND ALTERACAO > :Alteracao");
    {
        // Every flow runs the customer discounts right after its products.
        Consulta cli(kServidor);
        cli.sql({"SELECT CL_DESCONTO01, CL_DESCONTO02, CL_DESCONTO03, CL_DESCONTO04, CL_DESCONTO05, "
                 "CL_DESCONTO06, "
                 "CL_DESCONTO07",
                 "  FROM CADCLI", " WHERE CL_SEQCLI = :Cliente"});
        cli.param("Cliente", m_ctx.globais->xCodigoCliente);
        cli.abre();
        // Starting from an empty list leaves exactly seven entries after the loop, the size
        // descontosCliente tests for.
        m_descontosCliente.clear();
        for (int n = 1; n <= 7; ++n)
            m_descontosCliente.append(cli.numero(QStringLiteral("CL_DESCONTO0%1").arg(n)));
        cli.fecha();
    }
    status("Verificando Produtos:");
    // The object below receives the discounts, so it is created after they have been read.
    int maximo = 0;
    // Rows are read and shaped in a thread of their own while this one writes.
    const FormaProduto forma(fluxo, m_ctx.regras(), m_descontosCliente);
    std::optional<CamposProduto> camposLidos;
    // Runs in the reader's thread. The field positions can be looked up only once there is an open
    // result, so the first row fills camposLidos and later rows reuse it; the writing loop must
    // not touch that variable.
    auto converte = [this, completo, &forma, &camposLidos](Fb::Comando &lida, LinhaProduto &linha) {
        if (!camposLidos)
            camposLidos.emplace(lida, m_meses);
        forma.linha(*camposLidos, completo, linha);
    };
    // Declared after forma and camposLidos, which converte holds by reference: locals are
    // destroyed in reverse order, so the reader goes first even when an exception leaves the
    // method.
    std::optional<LeituraParalela<LinhaProduto>> leitura;
    guardado(fluxo == Fluxo::Base, "Verificação dos Produtos não concluída", [&] {
        LeituraParalela<LinhaProduto>::Parametros parametros;
        // The Inicial filter has no :Alteracao, so the parameter is supplied only for the other
        // flows.
        if (fluxo != Fluxo::Inicial)
            parametros.append({QStringLiteral("Alteracao"), m_ctx.dataCatalogo});
        leitura.emplace(kServidor,
                        (selectProduto(fluxo, m_meses, completo) << filtro).join(QLatin1Char('\n')),
                        parametros, converte);
        maximo = conta({"SELECT COUNT(Produto) as Qtde", "  FROM CADPRO", filtro}, fluxo != Fluxo::Inicial);
    });
    ok();
    m_ctx.saida->progressoMaximo(maximo);

    // This list sets both the columns of the INSERT and the order in which liga binds their
    // values, so the two must come from the same variable.
    const ColunasProduto colunas = colunasProduto(fluxo);
    Banco::Comando insere(kLocal, sqlInsertProduto(colunas));
    if (fluxo == Fluxo::Inicial) {
        guardado(true, "Apagar Produtos não concluída", [&] {
            Consulta apaga(kLocal);
            apaga.sql({"DELETE FROM PRODUTOS"});
            apaga.executa();
        });
    }
    status("Atualizando Produtos:");
    int linhas = 0;
    LinhaProduto linha;
    // Every statement of the loop is prepared once and takes its values
    // straight into its message.
    if (fluxo == Fluxo::Inicial) {
        while (leitura->proxima(linha)) {
            liga(insere.comando(), colunas, linha);
            insere.executa();
            linhaCopiada(linhas);
        }
    } else {
        // Update first; only a product the local copy lacks needs the code
        // check and an insert.
        const ColunasProduto colunasAtualiza = fluxo == Fluxo::Base ? colunas : colunasPreco();
        Banco::Comando atualiza(kLocal, sqlUpdateProduto(colunasAtualiza));
        Banco::Comando apagaCodigo(kLocal, QStringLiteral("DELETE FROM PRODUTOS WHERE COD_PRODUTO = ?"));
        Consulta releitura(kServidor);
        // Passing true asks for the complete column set, unlike the price query being read,
        // because an INSERT needs the whole product.
        if (fluxo == Fluxo::Precos)
            releitura.sql(selectProduto(fluxo, m_meses, true) << " WHERE PR_CODPRO = :PR_CODPRO");
        while (leitura->proxima(linha)) {
            liga(atualiza.comando(), colunasAtualiza, linha);
            // The key's placeholder follows those of the updated columns: with 5 columns at
            // positions 0 to 4, the key goes to position 5.
            liga(atualiza.comando(), int(colunasAtualiza.size()), linha[cProduto]);
            atualiza.executa();
            // No affected row means that the local table does not have this product key.
            if (atualiza.linhasAfetadas() < 1) {
                // The code may now belong to another server key.
                liga(apagaCodigo.comando(), 0, linha[cCodProduto]);
                apagaCodigo.executa();
                if (fluxo == Fluxo::Precos) {
                    releitura.param("PR_CODPRO", textoDe(linha[cCodProduto]));
                    releitura.abre();
                    // The product may have vanished from the server since the price query; then
                    // there is nothing to insert.
                    if (!releitura.eof()) {
                        // The rest of the product as it stands now, with the
                        // stock of the price query.
                        LinhaProduto nova;
                        // The positions are looked up anew, since this result belongs to another
                        // statement than the one behind camposLidos.
                        forma.linha(CamposProduto(releitura.comando(), m_meses), true, nova);
                        nova[cProduto] = linha[cProduto];
                        for (ColunaProduto c : {cEstoque, cDisponivel, cEstcon})
                            nova[c] = linha[c];
                        liga(insere.comando(), colunas, nova);
                        insere.executa();
                    }
                    releitura.fecha();
                } else {
                    liga(insere.comando(), colunas, linha);
                    insere.executa();
                }
            }
            linhaCopiada(linhas);
        }
    }
    // Ends the reader before the step is reported as finished.
    leitura.reset();
    ok();
    m_ctx.saida->progresso(0);
}

// Inicial reloads the whole table. The other flows replace the codes of the products changed after
// dataCatalogo, deleting and inserting in groups so that memory use stays bounded however many
// rows come.
void PassosCatalogo::codigosFornecedor()
{
    const bool completo = m_ctx.fluxo == Fluxo::Inicial;
    // Product code and supplier code, read in a thread of their own.
    using Codigos = QPair<QByteArray, QByteArray>;
    std::optional<LeituraParalela<Codigos>> leitura;
    // Reads by position, so both selects below must keep the product code first and the supplier
    // code second.
    auto converte = [](Fb::Comando &lida, Codigos &codigos) { codigos = {utf8De(lida, 0), utf8De(lida, 1)}; };
    Consulta loc(kLocal);
    status("Verificando Produtos For:");
    int maximo = 0;
    guardado(true, "Verificação dos Produtos For não concluída", [&] {
        if (completo) {
            const QStringList corpo = {"  FROM PROFOR", " WHERE (FR_FORCOD IS NOT NULL) AND FR_FORCOD <> ''"};
            leitura.emplace(kServidor,
                            (QStringList{"SELECT FR_CODPRO, FR_FORCOD"} + corpo).join(QLatin1Char('\n')),
                            LeituraParalela<Codigos>::Parametros(), converte);
            maximo = conta(QStringList{"SELECT COUNT(FR_CODPRO) as Qtde"} + corpo, false);
        } else {
            // Ordered by product, so each product's codes are replaced together.
            const QStringList sql = {"SELECT FR_CODPRO, FR_FORCOD",
                                     "  FROM PROFOR",
                                     " LEFT JOIN CADPRO",
                                     "   ON FR_CODPRO = PR_CODPRO",
                                     " WHERE (FR_FORCOD IS NOT NULL) AND FR_FORCOD <> ''",
                                     "   AND Produto IS NOT NULL AND ALTERACAO > :Alteracao",
                                     " ORDER BY FR_CODPRO"};
            // The conditions on CADPRO columns in the WHERE clause discard supplier rows without a
            // matching product, so the LEFT JOIN acts here like an inner join.
            leitura.emplace(
                kServidor, sql.join(QLatin1Char('\n')),
                LeituraParalela<Codigos>::Parametros{{QStringLiteral("Alteracao"), m_ctx.dataCatalogo}},
                converte);
            // Repeats the joins and conditions of the select without its ordering; a change to one
            // has to be made in the other, or the gauge no longer fits the rows.
            maximo =
                conta({"SELECT COUNT(FR_CODPRO) as Qtde", "  FROM PROFOR", "  LEFT JOIN CADPRO",
                       "    ON FR_CODPRO = PR_CODPRO", " WHERE (FR_FORCOD IS NOT NULL) AND FR_FORCOD <> ''",
                       "   AND Produto IS NOT NULL AND ALTERACAO > :Alteracao"},
                      true);
        }
    });
    ok();
    m_ctx.saida->progressoMaximo(maximo);
    if (completo) {
        guardado(true, "Apagar Produtos For não concluída", [&] {
            loc.sql({"DELETE FROM PRODUTOS_FOR"});
            loc.executa();
        });
    }
    status("Atualizando Produtos For:");
    int linhas = 0;
    guardado(true, "Atualização dos Produtos For não concluída", [&] {
        // Rows go in groups: first the codes the group's products had before
        // this run, then the group's new codes. A product's rows written by
        // this very transaction are never deleted, so each product loses its
        // old codes once, before any new one is written, even when the server
        // sends its rows apart, and nothing grows with the catalogue.
        constexpr int kGrupo = 64;
        Banco::Comando apaga(kLocal,
                             QStringLiteral("DELETE FROM PRODUTOS_FOR WHERE COD_PRODUTO IN (%1) "
                                            "AND RDB$RECORD_VERSION <> CURRENT_TRANSACTION")
                                 .arg(QStringList(kGrupo, QStringLiteral("?")).join(QStringLiteral(", "))));
        LoteInsercao lote(kLocal, QStringLiteral("PRODUTOS_FOR"),
                          {QStringLiteral("COD_PRODUTO"), QStringLiteral("COD_PRODUTO_FOR")}, kGrupo);
        QList<QByteArray> aApagar;
        QList<Codigos> grupo;
        // Deletes first and inserts second. As group and block have the same size, a full group is
        // sent by lote within this call. With 100 rows, 64 go out here and the other 36 wait for
        // conclui.
        auto gravaGrupo = [&] {
            if (!aApagar.isEmpty()) {
                Fb::Comando &tipado = apaga.comando();
                // A NULL inside IN matches no row, so the spare places delete nothing: with 3
                // codes, places 3 to 63 are null.
                for (int i = 0; i < kGrupo; ++i) {
                    if (i < aApagar.size())
                        tipado.ligaTexto(i, aApagar[i]);
                    else
                        tipado.ligaNulo(i);
                }
                try {
                    apaga.executa();
                } catch (const ErroSistema &) {
                    // The new codes are added all the same.
                }
                aApagar.clear();
            }
            for (const Codigos &c : std::as_const(grupo))
                lote.adiciona({c.first, c.second});
            grupo.clear();
        };
        Codigos codigos;
        while (leitura->proxima(codigos)) {
            // Several supplier codes of one product need its code in the DELETE once. After the
            // full delete of Inicial the list stays empty and gravaGrupo skips the DELETE.
            if (!completo && !aApagar.contains(codigos.first))
                aApagar.append(codigos.first);
            grupo.append(codigos);
            if (grupo.size() == kGrupo)
                gravaGrupo();
            linhaCopiada(linhas);
        }
        // Writes the last, incomplete group; when the number of rows is a multiple of 64, or zero,
        // it finds nothing to do.
        gravaGrupo();
        // Must follow the last gravaGrupo, which may leave rows waiting in lote.
        lote.conclui();
    });
    leitura.reset();
    ok();
    m_ctx.saida->progresso(0);
}

void PassosCatalogo::descontosAvista()
{
    // Unlike grupos and prazos, the guard flag for the insert phase depends on the flow here: it
    // is true for Inicial alone.
    copiaTabela({"Verificando Descontos:",
                 "Verificação dos Descontos não concluída",
                 {"SELECT DE_ID, DE_DESCRICAO, DE_DESCONTO, DE_PRAZO", "  FROM DESCAV"},
                 "Apagar Descontos não concluída",
                 "DELETE FROM DESCONTOS_AVISTA",
                 "Atualizando Descontos:",
                 m_ctx.fluxo == Fluxo::Inicial,
                 "Atualização dos Descontos não concluída",
                 {"INSERT INTO DESCONTOS_AVISTA(DESCONTO_AVISTA, DESCRICAO, DESCONTO, PRAZO)",
                  "     VALUES(:DESCONTO_AVISTA, :DESCRICAO, :DESCONTO, :PRAZO)"},
                 [](const Consulta &srv, Consulta &loc) {
                     loc.param("DESCONTO_AVISTA", srv.inteiro("DE_ID"));
                     loc.param("DESCRICAO", srv.texto("DE_DESCRICAO"));
                     loc.param("DESCONTO", srv.numero("DE_DESCONTO"));
                     loc.param("PRAZO", srv.texto("DE_PRAZO"));
                 }});
}
void PassosCatalogo::prazos()
{
    copiaTabela({"Verificando Prazos:",
                 "Verificação dos Prazos não concluída",
                 {"SELECT PZ_ID, PZ_PRAZO, PZ_VLRINICIAL, PZ_VLRFINAL", "  FROM PRAZOS"},
                 "Apagar Prazos não concluída",
                 "DELETE FROM PRAZOS",
                 "Atualizando Prazos:",
                 true,
                 "Atualização dos Prazos não concluída",
                 {"INSERT INTO PRAZOS(PRAZO, PRAZOS, VALOR_INICIAL, VALOR_FINAL)",
                  "     VALUES(:PRAZO, :PRAZOS, :VALOR_INICIAL, :VALOR_FINAL)"},
                 [](const Consulta &srv, Consulta &loc) {
                     // The server's PZ_ID becomes the key PRAZO, while the text of the term goes
                     // to the similarly named PRAZOS.
                     loc.param("PRAZO", srv.numero("PZ_ID"));
                     loc.param("PRAZOS", srv.texto("PZ_PRAZO"));
                     loc.param("VALOR_INICIAL", srv.numero("PZ_VLRINICIAL"));
                     loc.param("VALOR_FINAL", srv.numero("PZ_VLRFINAL"));
                 }});
}
namespace {

// Sets fourteen columns, a discount and its maximum for each of the seven levels. It ends without
// a comma or a condition, so each caller must append its own WHERE; without one the UPDATE would
// reach the whole table.
QStringList sqlDescontos()
{
    QStringList l = {"UPDATE PRODUTOS SET "};
    for (int n = 1; n <= 7; ++n) {
        l.append(QStringLiteral("DESCONTO0%1 = :DESCONTO0%1, DESCONTO_MAX0%1 = :DESCONTO_MAX0%1").arg(n));
        // A comma separates the pairs but does not follow the seventh, where it would break the
        // statement.
        if (n < 7)
            l.append(",");
    }
    return l;
}

// The prefix lets one loop read two sources: "CL_DESCONTO0" and 3 give CL_DESCONTO03 of the
// server, "DESCONTO0" and 3 give DESCONTO03 of the local table. Each value serves as both the
// discount and its maximum.
void ligaDescontos(Consulta &loc, const Consulta &origem, const QString &prefixo)
{
    for (int n = 1; n <= 7; ++n) {
        const double valor = origem.numero(prefixo + QString::number(n));
        loc.param(QStringLiteral("DESCONTO0%1").arg(n), valor);
        loc.param(QStringLiteral("DESCONTO_MAX0%1").arg(n), valor);
    }
}

} // namespace

// Applies the customer's general discounts to the local products with a single UPDATE instead of
// one statement per product.
void PassosCatalogo::descontosCliente()
{
    // The first registration emptied the products and wrote every one of them
    // with these very discounts (read in the same transaction): nothing is
    // left to change.
    if (m_ctx.fluxo == Fluxo::Inicial && m_descontosCliente.size() == 7)
        return;
    Consulta srv(kServidor), loc(kLocal);
    srv.sql(
        {"SELECT CL_DESCONTO01, CL_DESCONTO02, CL_DESCONTO03, CL_DESCONTO04, CL_DESCONTO05, CL_DESCONTO06, "
         "CL_DESCONTO07",
         "  FROM CADCLI", " WHERE CL_SEQCLI = :Cliente"});
    srv.param("Cliente", m_ctx.globais->xCodigoCliente);
    srv.abre();
    QStringList sql = sqlDescontos();
    // The protected lines (RegrasDistribuidor::linhaProtegida) keep their maxima.
    sql.append(m_ctx.regras().linhasProtegidas ? "WHERE NOT LINHA IN(220, 806) AND (" : "WHERE (");
    // Rows that already hold the customer's discounts (the product step
    // writes them) are left alone: the end state is the same, without a new
    // version of every product.
    for (int n = 1; n <= 7; ++n)
        sql.append(
            QStringLiteral("%1DESCONTO0%2 IS DISTINCT FROM :DESCONTO0%2 OR DESCONTO_MAX0%2 IS DISTINCT FROM "
                           ":DESCONTO_MAX0%2")
                .arg(n == 1 ? "" : "OR ")
                .arg(n));
    // The parentheses keep the OR terms together, so that the exclusion of the protected lines
    // applies to all of them. IS DISTINCT FROM also finds rows where a discount is still NULL,
    // which a plain <> would pass over.
    sql.append(")");
    loc.sql(sql);
    // The SET part and the comparisons use the same parameter names, so the fourteen values bound
    // here serve both.
    ligaDescontos(loc, srv, "CL_DESCONTO0");
    srv.fecha();
    loc.executa();
}

// Refills CLIENTES_LINHAS with the customer's discounts per line, then writes them over the
// products of those lines. Products of a line without an entry keep what they had.
void PassosCatalogo::descontosLinha()
{
    Consulta srv(kServidor), loc(kLocal), linhasLocais(kLocal), atualiza(kLocal);
    srv.sql({"SELECT LC_CODLIN, LC_DESCONTO01, LC_DESCONTO02, LC_DESCONTO03, LC_DESCONTO04,",
             "       LC_DESCONTO05, LC_DESCONTO06, LC_DESCONTO07", "  FROM CADCLI_LINHAS",
             " WHERE LC_CODCLI = :Cliente"});
    srv.param("Cliente", m_ctx.globais->xCodigoCliente);
    srv.abre();
    // The customer's old rows go first, so a line removed on the server no longer gives its
    // discounts in the second half.
    loc.sql({"DELETE FROM CLIENTES_LINHAS"});
    loc.executa();
    loc.sql({"INSERT INTO CLIENTES_LINHAS(LINHA, CLIENTE, DESCONTO01, DESCONTO02, DESCONTO03,",
             "                                       DESCONTO04, DESCONTO05, DESCONTO06, DESCONTO07)",
             "               VALUES(:LINHA, :CLIENTE, :DESCONTO01, :DESCONTO02, :DESCONTO03,",
             "                                        :DESCONTO04, :DESCONTO05, :DESCONTO06, :DESCONTO07)"});
    for (; !srv.eof(); srv.proximo()) {
        loc.param("LINHA", srv.inteiro("LC_CODLIN"));
        loc.param("CLIENTE", m_ctx.globais->xCodigoCliente);
        for (int n = 1; n <= 7; ++n)
            loc.param(QStringLiteral("DESCONTO0%1").arg(n),
                      srv.numero(QStringLiteral("LC_DESCONTO0%1").arg(n)));
        loc.executa();
    }
    srv.fecha();
    linhasLocais.sql({"SELECT LINHA, DESCONTO01, DESCONTO02, DESCONTO03, DESCONTO04, DESCONTO05, DESCONTO06, "
                      "DESCONTO07",
                      "  FROM CLIENTES_LINHAS"});
    linhasLocais.abre();
    // One UPDATE per line covers all of its products; the text is set once and only the values
    // change in the loop.
    atualiza.sql(sqlDescontos() << " WHERE LINHA = :Linha");
    for (; !linhasLocais.eof(); linhasLocais.proximo()) {
        ligaDescontos(atualiza, linhasLocais, "DESCONTO0");
        atualiza.param("Linha", linhasLocais.inteiro("LINHA"));
        atualiza.executa();
    }
    linhasLocais.fecha();
    ok();
    m_ctx.saida->progresso(0);
}

// Base does the copy on one run in four: with the counter at 0, 1 or 2 it adds one and returns,
// and at 3 it copies and starts again from 0. The other flows copy in full whenever this step is
// called.
void PassosCatalogo::transportadoras()
{
    if (m_ctx.fluxo == Fluxo::Base) {
        Consulta loc(kLocal);
        loc.sql({"SELECT QTDE_ATU_CADTRAN", "  FROM PARAMETROS"});
        loc.abre();
        const int vezes = loc.eof() ? 0 : loc.inteiro("QTDE_ATU_CADTRAN");
        loc.fecha();
        if (vezes < 3) {
            // A NULL counter counts as 0.
            loc.sql({"UPDATE PARAMETROS SET QTDE_ATU_CADTRAN = COALESCE(QTDE_ATU_CADTRAN, 0) + 1"});
            loc.executa();
            return;
        }
        copiaTransportadoras(false);
        // Comes after the copy, so an exception that leaves it keeps the counter at 3 and the next
        // Base run tries again.
        loc.sql({"UPDATE PARAMETROS SET QTDE_ATU_CADTRAN = 0"});
        loc.executa();
        return;
    }
    copiaTransportadoras(true);
}

// With completa the table is emptied and each row inserted. Without it, each carrier is looked up
// and then updated or inserted, and local carriers that the server no longer sends stay.
void PassosCatalogo::copiaTransportadoras(bool completa)
{
    Consulta srv(kServidor), loc(kLocal), procura(kLocal), atualiza(kLocal);
    // Shared by the select and the count, so both cover the same rows.
    const QStringList corpo = {"  FROM CADTRAN", " WHERE Transportadora IS NOT NULL"};
    status("Verificando Transportadoras:");
    int maximo = 0;
    guardado(true, "Verificação das Transportadoras não concluída", [&] {
        srv.sql(
            QStringList{"SELECT TRANSPORTADORA, TR_CODTRAN, TR_NOMTRAN, TR_FANTASIA, TR_BAITRAN, TR_CIDTRAN, "
                        "TR_ESTTRAN, TR_FONE1"} +
            corpo);
        srv.abre();
        maximo = conta(QStringList{"SELECT COUNT(Transportadora) as Qtde"} + corpo, false);
    });
    ok();
    m_ctx.saida->progressoMaximo(maximo);
    if (completa) {
        guardado(true, "Apagar Transportadoras não concluída", [&] {
            loc.sql({"DELETE FROM TRANSPORTADORAS"});
            loc.executa();
        });
    }
    status("Atualizando Transportadoras:");
    int linhas = 0;
    // These names tie together the INSERT, the keys of the map filled below and the parameters of
    // the UPDATE; a new column has to be added in all three places.
    const QStringList colunas = {
        "TRANSPORTADORA", "COD_TRANSPORTADORA", "RAZAO", "FANTASIA", "BAIRRO", "CIDADE", "UF", "FONE1"};
    guardado(true, "Atualização das Transportadoras não concluída", [&] {
        loc.sql(sqlInsert("TRANSPORTADORAS", colunas));
        procura.sql(
            {"SELECT Transportadora", "  FROM TRANSPORTADORAS", " WHERE Transportadora = :Transportadora"});
        atualiza.sql({"UPDATE TRANSPORTADORAS SET COD_TRANSPORTADORA = :COD_TRANSPORTADORA, RAZAO = :RAZAO,",
                      "                           FANTASIA = :FANTASIA, BAIRRO = :BAIRRO, CIDADE = :CIDADE,",
                      "                           UF = :UF, FONE1 = :FONE1",
                      " WHERE Transportadora = :TRANSPORTADORA"});
        for (; !srv.eof(); srv.proximo()) {
            QVariantMap v;
            v["TRANSPORTADORA"] = srv.inteiro("TRANSPORTADORA");
            v["COD_TRANSPORTADORA"] =
                codigoComMascara(srv.inteiroLongo("TR_CODTRAN"), m_ctx.globais->xFormatoTra);
            v["RAZAO"] = srv.texto("TR_NOMTRAN");
            v["FANTASIA"] = srv.texto("TR_FANTASIA");
            v["BAIRRO"] = srv.texto("TR_BAITRAN");
            v["CIDADE"] = srv.texto("TR_CIDTRAN");
            v["UF"] = srv.texto("TR_ESTTRAN");
            v["FONE1"] = srv.texto("TR_FONE1");
            bool existe = false;
            // After the full delete there is no old row to find, so the lookup is spared and the
            // row goes straight to the INSERT.
            if (!completa) {
                procura.param("Transportadora", v["TRANSPORTADORA"]);
                procura.abre();
                existe = !procura.eof();
                procura.fecha();
            }
            // Both statements take the same eight named parameters, with TRANSPORTADORA as a value
            // in the INSERT and as the key in the UPDATE, so one binding call serves either.
            Consulta &destino = existe ? atualiza : loc;
            ligaParametros(destino, colunas, v);
            destino.executa();
            linhaCopiada(linhas);
        }
    });
    srv.fecha();
    ok();
    m_ctx.saida->progresso(0);
}
