#pragma once

#include "base/Erro.h"
#include "common/Banco.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Reads a server statement on a connection of its own, in a thread of its own,
// while the caller writes the rows it already got: a copy then takes about the
// longer of reading and writing instead of their sum. At most a few thousand
// rows wait in between, whatever the size of the catalogue.
//
// The reading attachment is one of its own to the caller's database (same
// server, same user) with a read-only snapshot transaction: it sees what was
// committed when it started, which is never older than what the caller's
// transaction sees. Rows come typed from the statement's own message.
template <typename Linha>
class LeituraParalela {
public:
    using Parametros = QList<QPair<QString, QVariant>>;
    // Turns the statement's current row into a Linha; runs in the reading thread.
    using Converte = std::function<void(Fb::Comando &linha, Linha &destino)>;

    // Returns once the statement ran; a refused statement throws ErroSistema
    // with the server's text.
    LeituraParalela(const QString &conexaoOrigem, const QString &sql, const Parametros &parametros,
                    Converte converte)
        : m_acesso(Banco::acesso(conexaoOrigem))
        , m_sql(sql)
        , m_parametros(parametros)
        , m_converte(std::move(converte))
    {
        m_thread = std::thread([this] { le(); });
        std::unique_lock<std::mutex> trava(m_mutex);
        m_mudou.wait(trava, [this] { return m_aberta || m_terminou; });
        if (!m_aberta) {
            trava.unlock();
            m_thread.join();
            throw ErroSistema(m_erro);
        }
    }

    ~LeituraParalela()
    {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_parar = true;
        }
        m_mudou.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    LeituraParalela(const LeituraParalela &) = delete;
    LeituraParalela &operator=(const LeituraParalela &) = delete;

    // The next row, in the statement's order; false after the last one. A
    // failure of the reading throws ErroSistema with the server's text.
    bool proxima(Linha &linha)
    {
        if (m_posicao >= m_atual.size()) {
            m_atual.clear();
            m_posicao = 0;
            std::unique_lock<std::mutex> trava(m_mutex);
            m_mudou.wait(trava, [this] { return !m_prontos.empty() || m_terminou; });
            if (m_prontos.empty()) {
                if (!m_erro.isEmpty())
                    throw ErroSistema(m_erro);
                return false;
            }
            m_atual = std::move(m_prontos.front());
            m_prontos.pop_front();
            trava.unlock();
            m_mudou.notify_all();
        }
        linha = std::move(m_atual[m_posicao++]);
        return true;
    }

private:
    static constexpr size_t kLinhasPorBloco = 256;
    static constexpr size_t kBlocosEmEspera = 8;

    void le()
    {
        QString erro;
        try {
            Fb::Conexao conexao;
            conexao.abre(m_acesso);
            Fb::Transacao transacao(conexao, Fb::TipoTransacao::LeituraInstantanea, 0);
            Fb::Comando comando(conexao, m_sql);
            for (const auto &p : m_parametros)
                comando.liga(p.first, p.second);
            comando.abre(transacao);
            {
                std::lock_guard<std::mutex> trava(m_mutex);
                m_aberta = true;
            }
            m_mudou.notify_all();
            std::vector<Linha> bloco;
            bloco.reserve(kLinhasPorBloco);
            bool fim = false;
            while (!fim) {
                fim = !comando.proxima();
                if (!fim) {
                    bloco.emplace_back();
                    m_converte(comando, bloco.back());
                }
                if (bloco.size() == kLinhasPorBloco || (fim && !bloco.empty())) {
                    std::unique_lock<std::mutex> trava(m_mutex);
                    m_mudou.wait(trava, [this] { return m_prontos.size() < kBlocosEmEspera || m_parar; });
                    if (m_parar)
                        break;
                    m_prontos.push_back(std::move(bloco));
                    trava.unlock();
                    m_mudou.notify_all();
                    bloco = std::vector<Linha>();
                    bloco.reserve(kLinhasPorBloco);
                }
            }
            comando.fecha();
            transacao.desfaz();
        } catch (const ErroSistema &e) {
            erro = e.mensagem();
        } catch (const std::exception &e) {
            erro = QString::fromLocal8Bit(e.what());
        } catch (...) {
            erro = QStringLiteral("Falha na leitura dos dados do servidor.");
        }
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_erro = erro;
            m_terminou = true;
        }
        m_mudou.notify_all();
    }

    const Fb::Acesso m_acesso;
    const QString m_sql;
    const Parametros m_parametros;
    const Converte m_converte;

    std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<std::vector<Linha>> m_prontos;
    bool m_aberta = false;
    bool m_terminou = false;
    bool m_parar = false;
    QString m_erro;
    std::thread m_thread;

    // Only the caller's thread touches these.
    std::vector<Linha> m_atual;
    size_t m_posicao = 0;
};
