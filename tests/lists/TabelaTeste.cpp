/*
 * Builds the database that the list tests run on and a list model to show it with. Constructing a
 * TabelaTeste prepares the local file, points the globals at it and fills ITENS_LISTA with eight
 * rows; destroying it closes the connections. For queries, inicio gives the opening lines and ids
 * runs the finished statement. ModeloItens computes a TOTAL for the rows it loads and counts how
 * often it did.
 */
#include "TabelaTeste.h"

#include "common/Banco.h"
#include "common/Globais.h"

#include <QDateTime>

TabelaTeste::TabelaTeste()
{
    // The file and the globals have to be ready before the first executa, which runs on the local
    // connection.
    AmbienteTeste::copiaArquivoLocal(m_pasta.caminho("QuillmarCli"));
    AmbienteTeste::preparaGlobais(m_pasta.caminho("QuillmarCli"), QString(), false);
    executa("CREATE TABLE ITENS_LISTA (ID INTEGER NOT NULL, NOME VARCHAR(40), CATEGORIA VARCHAR(20),"
            " VALOR DOUBLE PRECISION, QTDE INTEGER, DATA TIMESTAMP)");
    const struct {
        int id;
        const char *nome, *categoria;
        double valor;
        int qtde;
        QDateTime data;
    } linhas[] = {
        {1, "ABACAXI", "Frutas", 10.5, 3, QDateTime(QDate(2026, 3, 10), QTime(10, 0))},
        {2, "ABÓBORA", "Legumes", 4, 10, QDateTime(QDate(2026, 3, 10), QTime(23, 59))},
        {3, "Lubrificantes", "Oficina", 80, 1, QDateTime(QDate(2026, 3, 11), QTime(0, 0))},
        {4, "Lâmpadas", "Oficina", 12, 2, QDateTime(QDate(2026, 3, 12), QTime(8, 0))},
        {5, "O'BRIEN KIT", "Oficina", 30, 1, QDateTime()},
        {6, "DESCONTO 50% OFF", "Ofertas", 5, 4, QDateTime(QDate(2026, 3, 13), QTime(12, 0))},
        {7, "DESCONTO 500 OFF", "Ofertas", 6, 0, QDateTime(QDate(2026, 3, 13), QTime(13, 0))},
        {8, "ABRAÇADEIRA", "Oficina", 2, 50, QDateTime(QDate(2026, 3, 14), QTime(9, 0))},
    };
    for (const auto &l : linhas) {
        Banco::Consulta q(Banco::kConexaoLocal);
        q.sql({"INSERT INTO ITENS_LISTA (ID, NOME, CATEGORIA, VALOR, QTDE, DATA)",
               "VALUES (:ID, :NOME, :CATEGORIA, :VALOR, :QTDE, :DATA)"});
        q.param("ID", l.id);
        q.param("NOME", QString::fromUtf8(l.nome));
        q.param("CATEGORIA", QString::fromUtf8(l.categoria));
        q.param("VALOR", l.valor);
        q.param("QTDE", l.qtde);
        // A row without a date, as ID 5, binds a null that still has the date-time type.
        q.param("DATA", l.data.isValid() ? QVariant(l.data) : QVariant(QMetaType::fromType<QDateTime>()));
        q.executa();
    }
}

// The body runs before the members are destroyed, so the connections close while m_pasta still
// exists.
TabelaTeste::~TabelaTeste()
{
    Globais::instancia().encerraConexoes();
}

void TabelaTeste::executa(const QString &sql)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql({sql});
    q.executa();
}

// A single EXECUTE BLOCK inserts the rows inside the engine, with no round trip for each. ID 2
// becomes 'ITEM 00002' with VALOR 3. A second call on the same database fails, as the table
// already exists.
void TabelaTeste::criaGrandeLista(int linhas)
{
    executa("CREATE TABLE GRANDE_LISTA (ID INTEGER NOT NULL, NOME VARCHAR(40), VALOR DOUBLE PRECISION)");
    executa(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                           "  WHILE (I <= %1) DO BEGIN"
                           "    INSERT INTO GRANDE_LISTA VALUES (:I, 'ITEM ' || LPAD(:I, 5, '0'), :I * 1.5);"
                           "    I = I + 1;"
                           "  END "
                           "END")
                .arg(linhas));
}

// The condition that is always true lets later ones be joined with AND, even the first.
QStringList TabelaTeste::inicio()
{
    return {"SELECT i.ID, i.NOME, i.CATEGORIA, i.VALOR, i.QTDE, i.DATA", "  FROM ITENS_LISTA i",
            " WHERE 1 = 1"};
}

QList<int> TabelaTeste::ids(const ConsultaLista &consulta)
{
    Banco::Consulta q(Banco::kConexaoLocal);
    q.sql(consulta.linhas);
    for (const auto &p : consulta.parametros)
        q.param(p.first, p.second);
    QList<int> r;
    for (q.abre(); !q.eof(); q.proximo())
        r << q.inteiro("ID");
    q.fecha();
    return r;
}

ModeloItens::ModeloItens(QList<ColunaLista> colunas)
    : ModeloLista(std::move(colunas))
{
}

// Entries follow the order of the model's column constants. TOTAL is not in the SELECT: calcula
// fills it, and its sort expression repeats the formula in SQL, so the two must change together.
QList<ColunaLista> ModeloItens::tabela()
{
    return {
        {"NOME", "Nome", 200, FormatoColuna::Texto, {}, "i.NOME"},
        {"VALOR", "Valor", 80, FormatoColuna::Moeda, Qt::AlignRight | Qt::AlignVCenter, "i.VALOR"},
        {"TOTAL", "Total", 90, FormatoColuna::Moeda, Qt::AlignRight | Qt::AlignVCenter, "i.VALOR * i.QTDE"},
        {"DATA", "Data", 0, FormatoColuna::Data, Qt::AlignCenter, nullptr},
        {"CATEGORIA", "Categoria", 0, FormatoColuna::Texto, {}, "i.CATEGORIA", true},
    };
}

// Looks up the field positions that calcula indexes with, so it has to run before the first row is
// computed.
void ModeloItens::preparaCampos(const CamposLista &campos)
{
    m_valor = campos.indice("VALOR");
    m_qtde = campos.indice("QTDE");
    m_total = campos.indice("TOTAL");
}

// Writes the total into the row in place. A null VALOR or QTDE converts to 0, so the total is 0
// and shows in red.
void ModeloItens::calcula(QVariant *linha) const
{
    ++calculos;
    linha[m_total] = linha[m_valor].toDouble() * linha[m_qtde].toInt();
}

QColor ModeloItens::corTexto(int linha, int coluna) const
{
    // Two numberings meet here: coluna is a visible column, while m_total is a field position. An
    // invalid QColor stands for no special colour.
    return coluna == Total && valor(linha, m_total).toDouble() == 0 ? QColor(Qt::red) : QColor();
}
