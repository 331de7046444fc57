/*
 * Wraps the Firebird client interface in owning classes: an attachment that lends out prepared
 * statements, transactions started on it, and a status that turns engine errors into exceptions.
 * Calls that may fail towards the caller pass a Status, whose check throws an Erro holding the
 * engine's text and codes; the noexcept cleanup paths pass a plain CheckStatusWrapper and look at
 * its state themselves. Statements are borrowed with empresta() and given back with devolve(),
 * which is also where a statement dropped from the cache meanwhile gets freed. Closing goes in a
 * fixed order: statements, the attachment's own preparing transaction, then the attachment. The
 * attachment pointer is the one piece of state shared with another thread, so it is changed under
 * a mutex that cancela() also takes.
 */
#include "platform/firebird/Conexao.h"

#include <ibase.h>
#include <iberror.h>

#include <algorithm>

using namespace Firebird;

namespace Fb {

// The static local is initialized once even when two threads arrive together, which matters
// because cancela() gets here from another thread.
IMaster *mestre()
{
    static IMaster *const m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *const u = mestre()->getUtilInterface();
    return u;
}

namespace {

IProvider *provedor()
{
    static IProvider *const p = mestre()->getDispatcher();
    return p;
}

// The gds codes of a status vector, in order.
std::vector<intptr_t> codigosDe(const intptr_t *v)
{
    std::vector<intptr_t> codigos;
    while (v && *v != isc_arg_end) {
        const intptr_t tipo = v[0];
        if (tipo == isc_arg_gds)
            codigos.push_back(v[1]);
        // Each entry is a tag and a value, except isc_arg_cstring, which is a tag, a length and a
        // pointer. Stepping by 2 over one of those would read its pointer as the next tag.
        v += tipo == isc_arg_cstring ? 3 : 2;
    }
    return codigos;
}

} // namespace

bool Erro::tem(intptr_t codigo) const
{
    return std::find(m_codigos.begin(), m_codigos.end(), codigo) != m_codigos.end();
}

Erro erroDe(IStatus *status)
{
    char texto[2048];
    const unsigned n = util()->formatStatus(texto, sizeof texto, status);
    // The length is capped at the buffer size, so a long message is cut and not read past the end.
    QString mensagem = QString::fromUtf8(texto, int(qMin<unsigned>(n, sizeof texto))).trimmed();
    if (mensagem.isEmpty())
        mensagem = QStringLiteral("Erro do banco de dados sem descrição.");
    return Erro(mensagem, codigosDe(status->getErrors()));
}

// A wait that ran out carries isc_lock_timeout. A lock conflict counts too when no update conflict
// comes with it, which is how a transaction that does not wait reports a locked row.
bool tempoBloqueioEsgotado(const Erro &erro)
{
    return erro.tem(isc_lock_timeout) || (erro.tem(isc_lock_conflict) && !erro.tem(isc_update_conflict));
}

bool conflitoDeRegistro(const Erro &erro)
{
    return erro.tem(isc_lock_conflict) || erro.tem(isc_lock_timeout) || erro.tem(isc_update_conflict) ||
           erro.tem(isc_deadlock);
}

Status::Status()
    : BaseStatusWrapper(mestre()->getStatus())
{
}

Status::~Status()
{
    status->dispose();
}

// Called by the interface after each call made with a Status. Warnings alone do not throw. The
// Erro copies the text and codes, so it outlives the Status that unwinding disposes of.
void Status::checkException(Status *s)
{
    if (s->dirty && (s->getState() & IStatus::STATE_ERRORS))
        throw erroDe(s->status);
}

std::vector<Campo> camposDe(IMessageMetadata *m)
{
    Status st;
    std::vector<Campo> campos(m->getCount(&st));
    for (unsigned i = 0; i < campos.size(); ++i) {
        Campo &c = campos[i];
        c.nome = QString::fromUtf8(m->getAlias(&st, i));
        // The low bit of the type only says that the value may be NULL: a nullable VARCHAR arrives
        // as 449 and is kept as 448 (SQL_VARYING), so one comparison serves both.
        c.tipo = m->getType(&st, i) & ~1u;
        c.subtipo = m->getSubType(&st, i);
        c.escala = m->getScale(&st, i);
        c.comprimento = m->getLength(&st, i);
        c.conjunto = m->getCharSet(&st, i);
        c.deslocamento = m->getOffset(&st, i);
        c.deslocamentoNulo = m->getNullOffset(&st, i);
    }
    return campos;
}

std::vector<unsigned char> blocoTransacao(TipoTransacao tipo, int segundosBloqueio)
{
    Status st;
    IXpbBuilder *b = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    switch (tipo) {
    case TipoTransacao::Fluxo:
        b->insertTag(&st, isc_tpb_write);
        b->insertTag(&st, isc_tpb_read_committed);
        // With rec_version a read takes the last committed version of a row that another
        // transaction is changing, without waiting for it.
        b->insertTag(&st, isc_tpb_rec_version);
        break;
    case TipoTransacao::Leitura:
        b->insertTag(&st, isc_tpb_read);
        b->insertTag(&st, isc_tpb_read_committed);
        b->insertTag(&st, isc_tpb_rec_version);
        break;
    case TipoTransacao::Instantaneo:
        b->insertTag(&st, isc_tpb_write);
        b->insertTag(&st, isc_tpb_concurrency);
        break;
    case TipoTransacao::LeituraInstantanea:
        b->insertTag(&st, isc_tpb_read);
        b->insertTag(&st, isc_tpb_concurrency);
        break;
    }
    // The timeout tag goes only with a positive bound: -1 writes nowait, 0 writes wait alone, and
    // 10 writes wait followed by a lock timeout of 10.
    if (segundosBloqueio < 0) {
        b->insertTag(&st, isc_tpb_nowait);
    } else {
        b->insertTag(&st, isc_tpb_wait);
        if (segundosBloqueio > 0)
            b->insertInt(&st, isc_tpb_lock_timeout, segundosBloqueio);
    }
    const unsigned char *p = b->getBuffer(&st);
    // The buffer belongs to the builder, so the bytes are copied before dispose() takes it away.
    std::vector<unsigned char> bloco(p, p + b->getBufferLength(&st));
    b->dispose();
    return bloco;
}

Erro comTempoEsgotado(const Erro &erro, const Transacao &transacao, qint64 milissegundosEsperados)
{
    const int segundos = transacao.segundosBloqueio();
    // Only a bounded wait can run out, and an error that already carries the timeout code needs no
    // second one.
    if (segundos <= 0 || !erro.tem(isc_update_conflict) || erro.tem(isc_lock_timeout))
        return erro;
    // The lock manager counts in whole seconds: the wait ends up to one
    // second before the timeout.
    if (milissegundosEsperados < qMax<qint64>(500, qint64(segundos - 1) * 1000))
        return erro;
    std::vector<intptr_t> codigos = erro.codigos();
    codigos.push_back(isc_lock_timeout);
    return Erro(erro.mensagem(), std::move(codigos));
}

Transacao::Transacao(Conexao &conexao, TipoTransacao tipo, int segundosBloqueio)
    : m_tipo(tipo)
    , m_segundosBloqueio(segundosBloqueio)
{
    if (!conexao.aberta())
        throw ErroSistema(QStringLiteral("A conexão com o banco de dados não está aberta."));
    const std::vector<unsigned char> bloco = blocoTransacao(tipo, segundosBloqueio);
    Status st;
    m_transacao = conexao.interface()->startTransaction(&st, unsigned(bloco.size()), bloco.data());
}

Transacao::~Transacao()
{
    desfaz();
}

// The source is left without a handle, so its destructor rolls nothing back and the transaction
// has one owner.
Transacao::Transacao(Transacao &&outra) noexcept
    : m_transacao(std::exchange(outra.m_transacao, nullptr))
    , m_tipo(outra.m_tipo)
    , m_segundosBloqueio(outra.m_segundosBloqueio)
{
}

Transacao &Transacao::operator=(Transacao &&outra) noexcept
{
    if (this != &outra) {
        // The transaction held so far is rolled back before its handle is overwritten; the
        // self-assignment test keeps this from ending the very transaction being moved.
        desfaz();
        m_transacao = std::exchange(outra.m_transacao, nullptr);
        m_tipo = outra.m_tipo;
        m_segundosBloqueio = outra.m_segundosBloqueio;
    }
    return *this;
}

void Transacao::confirma()
{
    // Confirming without a transaction, as after an earlier confirma() or desfaz(), does nothing.
    if (!m_transacao)
        return;
    Status st;
    try {
        m_transacao->commit(&st);
        m_transacao = nullptr; // a committed transaction releases itself
    } catch (const Erro &) {
        // The engine keeps a transaction whose commit failed: it is rolled
        // back here, so none is left behind holding its locks.
        desfaz();
        throw;
    }
}

void Transacao::desfaz() noexcept
{
    if (!m_transacao)
        return;
    // The member is cleared first, so a second call, such as the destructor's after an explicit
    // rollback, finds nothing to do. The wrapper used here records errors and does not throw, as
    // noexcept demands.
    ITransaction *t = std::exchange(m_transacao, nullptr);
    IStatus *s = mestre()->getStatus();
    CheckStatusWrapper st(s);
    t->rollback(&st);
    if (st.getState() & IStatus::STATE_ERRORS) {
        // A lost attachment: the handle is all that is left to free.
        st.init();
        t->release();
    }
    s->dispose();
}

// May run more than once on the same object (from fecha(), then devolve(), then the destructor):
// the pointers set to null at the end make the later calls empty.
void Preparado::libera() noexcept
{
    if (entrada)
        entrada->release();
    if (saida)
        saida->release();
    if (comando) {
        IStatus *s = mestre()->getStatus();
        CheckStatusWrapper st(s);
        comando->free(&st);
        // A successful free() also releases the handle; after a failed one it still has to be
        // released here.
        if (st.getState() & IStatus::STATE_ERRORS)
            comando->release();
        s->dispose();
    }
    entrada = nullptr;
    saida = nullptr;
    comando = nullptr;
}

Conexao::~Conexao()
{
    fecha();
}

void Conexao::abre(const Acesso &acesso)
{
    anexa(acesso, false, 0);
}

void Conexao::cria(const Acesso &acesso, int tamanhoPagina)
{
    anexa(acesso, true, tamanhoPagina);
}

void Conexao::anexa(const Acesso &acesso, bool cria, int tamanhoPagina)
{
    // The old attachment is closed before anything else, so a failed attach leaves the object
    // closed, with the new access data stored and the generation unchanged.
    fecha();
    m_acesso = acesso;
    Status st;
    IXpbBuilder *dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    IAttachment *anexo = nullptr;
    try {
        if (cria) {
            dpb->insertInt(&st, isc_dpb_page_size, tamanhoPagina);
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        }
        // Declares the client side as UTF-8, on which the toUtf8() and fromUtf8() conversions of
        // statements, names and values rely.
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        if (!acesso.usuario.isEmpty())
            dpb->insertString(&st, isc_dpb_user_name, acesso.usuario.toUtf8().constData());
        if (!acesso.senha.isEmpty())
            dpb->insertString(&st, isc_dpb_password, acesso.senha.toUtf8().constData());
        if (acesso.segundosConexao > 0)
            dpb->insertInt(&st, isc_dpb_connect_timeout, acesso.segundosConexao);
        const QByteArray local = acesso.localizacao.toUtf8();
        anexo = cria ? provedor()->createDatabase(&st, local.constData(), dpb->getBufferLength(&st),
                                                  dpb->getBuffer(&st))
                     : provedor()->attachDatabase(&st, local.constData(), dpb->getBufferLength(&st),
                                                  dpb->getBuffer(&st));
    } catch (...) {
        // The builder is no smart pointer: it is disposed of here on failure and below on success.
        dpb->dispose();
        throw;
    }
    dpb->dispose();
    std::lock_guard<std::mutex> l(m_travaAnexo);
    m_anexo = anexo;
    // Raised only after a successful attach, so a holder that compares generations can tell that
    // its handle came from an earlier attachment.
    ++m_geracao;
}

void Conexao::fecha() noexcept
{
    // Statements still lent out are freed too, since they cannot outlive the attachment. Their
    // borrowers keep the Preparado object, but its pointers are null from here on.
    for (auto &lista : m_preparados) {
        for (const auto &p : lista) {
            p->descartado = true;
            p->libera();
        }
    }
    m_preparados.clear();
    if (m_transacaoPreparo) {
        IStatus *s = mestre()->getStatus();
        CheckStatusWrapper st(s);
        m_transacaoPreparo->commit(&st);
        if (st.getState() & IStatus::STATE_ERRORS)
            m_transacaoPreparo->release();
        s->dispose();
        m_transacaoPreparo = nullptr;
    }
    IAttachment *anexo = nullptr;
    {
        std::lock_guard<std::mutex> l(m_travaAnexo);
        // The pointer is taken out under the lock and detached outside it. A cancela() already
        // under way finishes before the detach, and a later one finds null.
        anexo = std::exchange(m_anexo, nullptr);
    }
    if (!anexo)
        return;
    IStatus *s = mestre()->getStatus();
    CheckStatusWrapper st(s);
    anexo->detach(&st);
    if (st.getState() & IStatus::STATE_ERRORS) {
        // A lost server (or a transaction its owner forgot): the handle is
        // all that is left to free.
        st.init();
        anexo->release();
    }
    s->dispose();
}

void Conexao::apaga()
{
    // Uses the throwing Status, unlike fecha(): when the drop fails, the error reaches the caller
    // and m_anexo stays set, so the connection still counts as open.
    limpaPreparados();
    if (!m_anexo)
        throw ErroSistema(QStringLiteral("A conexão com o banco de dados não está aberta."));
    if (m_transacaoPreparo) {
        Status st;
        m_transacaoPreparo->commit(&st);
        m_transacaoPreparo = nullptr;
    }
    Status st;
    m_anexo->dropDatabase(&st);
    // A dropped database releases its attachment.
    std::lock_guard<std::mutex> l(m_travaAnexo);
    m_anexo = nullptr;
}

std::shared_ptr<Preparado> Conexao::empresta(const QString &sql, ITransaction *transacao)
{
    if (!m_anexo)
        throw ErroSistema(QStringLiteral("A conexão com o banco de dados não está aberta."));
    // One text can have several handles. Borrowed twice at once, it gets two entries; once both
    // are back, the next borrower takes the first and nothing is prepared.
    QList<std::shared_ptr<Preparado>> &lista = m_preparados[sql];
    for (const auto &p : lista) {
        if (!p->emUso) {
            p->emUso = true;
            return p;
        }
    }
    auto p = std::make_shared<Preparado>();
    p->sql = sql;
    Status st;
    const QByteArray texto = sql.toUtf8();
    if (!transacao) {
        // This transaction is started on first need and kept for later prepares until the
        // attachment is closed or dropped.
        if (!m_transacaoPreparo) {
            const std::vector<unsigned char> bloco = blocoTransacao(TipoTransacao::Leitura, 0);
            m_transacaoPreparo = m_anexo->startTransaction(&st, unsigned(bloco.size()), bloco.data());
        }
        transacao = m_transacaoPreparo;
    }
    p->comando = m_anexo->prepare(&st, transacao, unsigned(texto.size()), texto.constData(), SQL_DIALECT_V6,
                                  IStatement::PREPARE_PREFETCH_METADATA);
    ++m_preparos;
    p->tipo = p->comando->getType(&st);
    p->cursor = (p->comando->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
    p->entrada = p->comando->getInputMetadata(&st);
    p->saida = p->comando->getOutputMetadata(&st);
    p->camposEntrada = camposDe(p->entrada);
    p->camposSaida = camposDe(p->saida);
    p->tamanhoEntrada = p->entrada->getMessageLength(&st);
    p->tamanhoSaida = p->saida->getMessageLength(&st);
    p->emUso = true;
    // Added only once everything about it was read: if a call above throws, the Preparado is
    // destroyed, frees what it had obtained, and never enters the cache.
    lista.append(p);
    return p;
}

void Conexao::devolve(const std::shared_ptr<Preparado> &preparado) noexcept
{
    if (!preparado)
        return;
    preparado->emUso = false;
    // A statement discarded while in use is no longer in the cache, so this is the moment to free
    // its handle.
    if (preparado->descartado)
        preparado->libera();
}

void Conexao::limpaPreparados() noexcept
{
    for (auto &lista : m_preparados) {
        for (const auto &p : lista) {
            // The mark tells devolve() to free a statement that is still lent out; the borrower's
            // shared_ptr keeps it alive until then.
            p->descartado = true;
            if (!p->emUso)
                p->libera();
        }
    }
    m_preparados.clear();
}

qint64 Conexao::informacao(unsigned char item)
{
    if (!m_anexo)
        throw ErroSistema(QStringLiteral("A conexão com o banco de dados não está aberta."));
    Status st;
    unsigned char resposta[64] = {};
    m_anexo->getInfo(&st, 1, &item, sizeof resposta, resposta);
    // The answer is the item's byte, a two-byte length with the low byte first, then the value.
    // For a 4-byte number the length bytes are 4 and 0 and the value starts at offset 3. Another
    // first byte means the item was not answered.
    if (resposta[0] != item)
        throw ErroSistema(QStringLiteral("O banco de dados não informou o item %1.").arg(item));
    const auto tamanho = short(isc_portable_integer(resposta + 1, 2));
    return isc_portable_integer(resposta + 3, tamanho);
}

qint64 Conexao::identificador()
{
    return informacao(isc_info_attachment_id);
}

qint64 Conexao::proximaTransacao()
{
    return informacao(isc_info_next_transaction);
}

void Conexao::cancela() noexcept
{
    // Held throughout the cancel call, so fecha() on the other thread cannot detach the attachment
    // in the middle of it. An error of the cancel is dropped.
    std::lock_guard<std::mutex> l(m_travaAnexo);
    if (!m_anexo)
        return;
    IStatus *s = mestre()->getStatus();
    CheckStatusWrapper st(s);
    m_anexo->cancelOperation(&st, fb_cancel_abort);
    s->dispose();
}

} // namespace Fb
