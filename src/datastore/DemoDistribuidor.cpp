/*
 * Fills an empty distributor database with demo data: company settings, partners, products,
 * prices, titles, orders and warranty cases. gera() checks the options and hands them to a
 * Gerador, which turns the fixed lists into runtime lists and then writes table after table in a
 * single transaction. Random choices come from one seeded Sorteio and dates are counted from one
 * reference instant, so adding, removing or moving a draw changes what follows it for the same
 * seed. Keys are mostly list positions, which ties the tables together without reading them back.
 * Later steps use product codes and order numbers collected by earlier ones.
 */
#include "datastore/DemoDistribuidor.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Criptografa.h"
#include "common/ProcessaEventos.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QVariant>

#include <cmath>
#include <random>

namespace DemoDistribuidor {

namespace {

// ---------------------------------------------------------------------------
// Fixed content: the parts, vehicles, brands and partners the catalogue is
// built from. Only the mix of products depends on the seed.

struct PecaFixa {
    const char *nome;
    const char *variantes; // "|"-separated; empty = none
    const char *unidade;
    // Price range before the brand's factor is applied, so a final price may lie outside it. A
    // drawn 110 with factor 0.85 gives 93.5, cut to 93 and written as 93.90.
    double precoMinimo;
    double precoMaximo;
    // Weight range; the drawn value is rounded to three decimals, since small parts such as
    // retainers start at 0.02.
    double pesoMinimo;
    double pesoMaximo;
    // Pieces per package, copied to PR_EMBALAGEM; it does not change the price or the stock
    // figures.
    int embalagem;
    bool veicular; // fits given vehicles; otherwise the variant says everything
};

// One product group with the parts that can be drawn for it. A group needs at least one part here
// and at least one brand in marcasFixas(), because produtos() draws one of each and a draw from an
// empty list is not possible.
struct CategoriaFixa {
    const char *nome;
    // Starts the product code, as in FR10000 for a brake part. The number behind it is unique by
    // itself, so the prefix only helps the reader.
    const char *prefixo;
    // Relative weight in the draw, not a percentage. The weights of this list add up to 110, so
    // the 10 of the brakes means 10 in 110, about 9% of the product families.
    int frequencia;
    QList<PecaFixa> pecas;
};

// Group keys are the position in this list plus one.
const QList<CategoriaFixa> &categoriasFixas()
{
    // Built on the first call and kept for the life of the program. New groups belong at the end:
    // inserting one in the middle renumbers those after it, and the group numbers in marcasFixas()
    // would then point to other groups.
    static const QList<CategoriaFixa> lista = {
        {"Freios",
         "FR",
         10,
         {{"Pastilha de Freio", "Dianteira|Traseira", "JG", 45, 260, 0.6, 1.4, 1, true},
          {"Disco de Freio", "Dianteiro Ventilado|Dianteiro Sólido|Traseiro", "PC", 90, 420, 3.5, 7.5, 1,
           true},
          {"Lona de Freio", "Traseira", "JG", 40, 140, 0.8, 1.6, 1, true},
          {"Sapata de Freio", "Traseira", "JG", 70, 210, 1.5, 2.8, 1, true},
          {"Cilindro de Roda", "Traseiro Esquerdo|Traseiro Direito", "PC", 35, 120, 0.3, 0.6, 1, true},
          {"Cilindro Mestre", "", "PC", 120, 480, 0.8, 1.8, 1, true},
          {"Tambor de Freio", "Traseiro", "PC", 110, 380, 4.0, 7.0, 1, true},
          {"Flexível de Freio", "Dianteiro|Traseiro", "PC", 22, 75, 0.1, 0.3, 1, true}}},
        {"Suspensão",
         "SU",
         6,
         {{"Bandeja de Suspensão", "Dianteira Esquerda|Dianteira Direita", "PC", 120, 460, 2.5, 5.0, 1, true},
          {"Pivô de Suspensão", "Inferior|Superior", "PC", 35, 140, 0.4, 0.9, 1, true},
          {"Bucha da Bandeja", "Dianteira|Traseira", "JG", 18, 90, 0.2, 0.6, 1, true},
          {"Bieleta", "Dianteira", "PC", 30, 120, 0.3, 0.7, 1, true},
          {"Kit Batente e Coifa", "Dianteiro|Traseiro", "KIT", 28, 110, 0.2, 0.5, 1, true}}},
        {"Amortecedores",
         "AM",
         5,
         {{"Amortecedor", "Dianteiro|Traseiro", "PC", 150, 650, 2.0, 4.5, 1, true},
          {"Kit Amortecedor", "Dianteiro|Traseiro", "KIT", 40, 180, 0.4, 1.0, 1, true},
          {"Coxim do Amortecedor", "Dianteiro", "PC", 45, 190, 0.4, 1.1, 1, true}}},
        {"Filtros",
         "FI",
         8,
         {{"Filtro de Óleo", "", "PC", 14, 70, 0.2, 0.5, 1, true},
          {"Filtro de Ar do Motor", "", "PC", 20, 110, 0.2, 0.6, 1, true},
          {"Filtro de Combustível", "", "PC", 15, 95, 0.1, 0.4, 1, true},
          {"Filtro de Cabine", "Antipólen|Carvão Ativado", "PC", 22, 120, 0.1, 0.3, 1, true}}},
        {"Motor",
         "MO",
         5,
         {{"Jogo de Pistões", "STD|0,50", "JG", 260, 1200, 1.5, 3.0, 1, true},
          {"Jogo de Anéis", "STD|0,50", "JG", 90, 420, 0.1, 0.3, 1, true},
          {"Bronzina de Mancal", "STD|0,25", "JG", 70, 280, 0.2, 0.5, 1, true},
          {"Bronzina de Biela", "STD|0,25", "JG", 55, 220, 0.1, 0.3, 1, true},
          {"Válvula de Admissão", "", "PC", 18, 80, 0.05, 0.1, 8, true},
          {"Válvula de Escape", "", "PC", 20, 90, 0.05, 0.1, 8, true},
          {"Bomba de Óleo", "", "PC", 160, 620, 0.8, 1.8, 1, true}}},
        {"Juntas e Retentores",
         "JR",
         5,
         {{"Junta do Cabeçote", "", "PC", 35, 210, 0.1, 0.4, 1, true},
          {"Jogo de Juntas do Motor", "Completo|Superior", "JG", 90, 480, 0.5, 1.5, 1, true},
          {"Junta da Tampa de Válvulas", "", "PC", 18, 90, 0.1, 0.3, 1, true},
          {"Retentor do Virabrequim", "Dianteiro|Traseiro", "PC", 12, 70, 0.02, 0.1, 1, true},
          {"Jogo de Retentores de Válvula", "", "JG", 20, 95, 0.02, 0.1, 1, true}}},
        {"Correias e Tensores",
         "CO",
         4,
         {{"Correia Dentada", "", "PC", 35, 180, 0.1, 0.3, 1, true},
          {"Correia do Alternador", "", "PC", 20, 90, 0.1, 0.2, 1, true},
          {"Correia Poly-V", "", "PC", 25, 110, 0.1, 0.3, 1, true},
          {"Tensor da Correia Dentada", "", "PC", 60, 260, 0.3, 0.7, 1, true},
          {"Kit Correia Dentada", "com Tensor", "KIT", 140, 520, 0.5, 1.0, 1, true}}},
        {"Arrefecimento",
         "AR",
         5,
         {{"Bomba d'Água", "", "PC", 70, 380, 0.8, 2.0, 1, true},
          {"Válvula Termostática", "", "PC", 30, 160, 0.1, 0.4, 1, true},
          {"Radiador", "", "PC", 280, 1100, 3.5, 7.5, 1, true},
          {"Reservatório de Expansão", "", "PC", 45, 190, 0.4, 0.9, 1, true},
          {"Eletroventilador", "", "PC", 190, 720, 2.0, 4.0, 1, true}}},
        {"Ignição",
         "IG",
         5,
         {{"Vela de Ignição", "", "PC", 14, 75, 0.05, 0.1, 4, true},
          {"Jogo de Cabos de Vela", "", "JG", 45, 210, 0.2, 0.5, 1, true},
          {"Bobina de Ignição", "", "PC", 110, 480, 0.4, 1.2, 1, true},
          {"Módulo de Ignição", "", "PC", 150, 560, 0.2, 0.6, 1, true}}},
        {"Injeção Eletrônica",
         "IN",
         4,
         {{"Bico Injetor", "", "PC", 90, 360, 0.05, 0.15, 1, true},
          {"Corpo de Borboleta", "", "PC", 380, 1500, 0.6, 1.4, 1, true},
          {"Regulador de Pressão", "", "PC", 60, 230, 0.1, 0.3, 1, true},
          {"Válvula de Marcha Lenta", "", "PC", 120, 420, 0.1, 0.3, 1, true}}},
        {"Sensores",
         "SE",
         4,
         {{"Sensor de Rotação", "", "PC", 60, 260, 0.1, 0.3, 1, true},
          {"Sonda Lambda", "Pré-catalisador|Pós-catalisador", "PC", 140, 620, 0.1, 0.3, 1, true},
          {"Sensor de Temperatura", "", "PC", 25, 110, 0.03, 0.1, 1, true},
          {"Sensor de Posição da Borboleta", "", "PC", 70, 290, 0.05, 0.15, 1, true},
          {"Sensor de Velocidade", "", "PC", 50, 210, 0.05, 0.15, 1, true},
          {"Sensor MAP", "", "PC", 90, 340, 0.05, 0.15, 1, true}}},
        {"Embreagem",
         "EM",
         4,
         {{"Kit de Embreagem", "", "KIT", 380, 1400, 5.0, 9.0, 1, true},
          {"Platô", "", "PC", 190, 720, 3.0, 5.5, 1, true},
          {"Disco de Embreagem", "", "PC", 120, 480, 1.0, 2.2, 1, true},
          {"Rolamento de Embreagem", "", "PC", 50, 240, 0.3, 0.7, 1, true},
          {"Cabo de Embreagem", "", "PC", 35, 130, 0.3, 0.6, 1, true}}},
        {"Transmissão",
         "TR",
         3,
         {{"Junta Homocinética", "Fixa|Deslizante", "PC", 140, 520, 1.5, 3.0, 1, true},
          {"Semieixo", "Esquerdo|Direito", "PC", 320, 980, 5.0, 9.0, 1, true},
          {"Coifa da Homocinética", "Lado Roda|Lado Câmbio", "KIT", 25, 95, 0.2, 0.4, 1, true},
          {"Trizeta", "", "PC", 60, 210, 0.5, 1.0, 1, true}}},
        {"Direção",
         "DI",
         4,
         {{"Terminal de Direção", "Esquerdo|Direito", "PC", 35, 140, 0.4, 0.9, 1, true},
          {"Barra Axial", "", "PC", 45, 170, 0.5, 1.0, 1, true},
          {"Caixa de Direção", "Hidráulica|Mecânica", "PC", 850, 2900, 6.0, 12.0, 1, true},
          {"Bomba de Direção Hidráulica", "", "PC", 420, 1500, 2.5, 4.5, 1, true},
          {"Coifa da Caixa de Direção", "", "PC", 18, 70, 0.1, 0.2, 1, true}}},
        {"Rolamentos",
         "RO",
         4,
         {{"Rolamento de Roda", "Dianteiro|Traseiro", "PC", 45, 220, 0.3, 0.9, 1, true},
          {"Cubo de Roda", "Dianteiro|Traseiro", "PC", 140, 560, 1.5, 3.5, 1, true},
          {"Rolamento do Tensor", "", "PC", 30, 120, 0.2, 0.5, 1, true}}},
        {"Escapamento",
         "ES",
         3,
         {{"Silencioso", "Traseiro|Intermediário", "PC", 120, 480, 4.0, 9.0, 1, true},
          {"Catalisador", "", "PC", 480, 1900, 4.0, 8.0, 1, true},
          {"Tubo do Escapamento", "Dianteiro", "PC", 90, 320, 2.0, 5.0, 1, true},
          {"Coxim do Escapamento", "", "PC", 9, 35, 0.05, 0.15, 2, true}}},
        {"Elétrica",
         "EL",
         3,
         {{"Alternador", "", "PC", 520, 1800, 4.0, 7.0, 1, true},
          {"Motor de Partida", "", "PC", 460, 1600, 3.5, 6.5, 1, true},
          {"Regulador de Voltagem", "", "PC", 45, 190, 0.1, 0.3, 1, true},
          {"Interruptor de Luz de Freio", "", "PC", 15, 60, 0.03, 0.08, 1, true},
          {"Chave de Seta", "", "PC", 80, 320, 0.3, 0.7, 1, true}}},
        {"Iluminação",
         "IL",
         3,
         {{"Farol", "Esquerdo|Direito", "PC", 190, 980, 1.5, 3.5, 1, true},
          {"Lanterna Traseira", "Esquerda|Direita", "PC", 120, 560, 0.8, 2.0, 1, true},
          {"Farol de Milha", "", "PAR", 140, 520, 1.0, 2.5, 1, true},
          {"Pisca Dianteiro", "Esquerdo|Direito", "PC", 25, 110, 0.1, 0.3, 1, true}}},
        {"Lâmpadas",
         "LA",
         2,
         {{"Lâmpada",
           "H4 12V 60/55W|H7 12V 55W|H1 12V 55W|H3 12V 55W|HB4 12V 51W|1141 12V 21W|1034 12V 21/5W|"
           "Pingo T10 12V 5W",
           "UN", 4, 45, 0.01, 0.05, 10, false}}},
        {"Baterias",
         "BA",
         1,
         {{"Bateria 12V", "40Ah|45Ah|50Ah|60Ah|70Ah|90Ah|100Ah", "UN", 380, 1100, 10.0, 25.0, 1, false}}},
        {"Lubrificantes",
         "LU",
         2,
         {{"Óleo de Motor",
           "5W30 Sintético 1L|5W40 Sintético 1L|10W40 Semissintético 1L|15W40 Mineral 1L|"
           "20W50 Mineral 1L|5W30 Sintético 4L",
           "LT", 22, 180, 0.9, 3.8, 12, false},
          {"Fluido de Freio", "DOT 3 500ml|DOT 4 500ml|DOT 4 200ml", "UN", 14, 45, 0.2, 0.6, 12, false},
          {"Aditivo para Radiador", "Concentrado 1L|Pronto Uso 1L", "UN", 15, 45, 1.0, 1.1, 12, false},
          {"Óleo de Câmbio", "75W80 1L|80W90 1L|ATF 1L", "LT", 35, 110, 0.9, 1.0, 12, false},
          {"Graxa", "Multiuso 500g|Azul 1kg", "UN", 18, 65, 0.5, 1.0, 12, false}}},
        {"Palhetas",
         "PA",
         2,
         {{"Palheta do Limpador", "Dianteira|Traseira", "JG", 25, 120, 0.2, 0.5, 1, true},
          {"Palheta Universal", "14\"|16\"|18\"|20\"|22\"|24\"", "UN", 15, 55, 0.1, 0.3, 10, false}}},
        {"Carroceria",
         "CA",
         3,
         {{"Retrovisor", "Esquerdo|Direito", "PC", 90, 420, 0.8, 1.6, 1, true},
          {"Maçaneta Externa", "Dianteira Esquerda|Dianteira Direita", "PC", 25, 120, 0.1, 0.3, 1, true},
          {"Para-choque", "Dianteiro|Traseiro", "PC", 180, 760, 3.0, 6.0, 1, true},
          {"Grade do Radiador", "", "PC", 70, 290, 0.5, 1.2, 1, true},
          {"Máquina de Vidro", "Dianteira Esquerda|Dianteira Direita", "PC", 140, 520, 1.2, 2.5, 1, true}}},
        {"Coxins",
         "CX",
         3,
         {{"Coxim do Motor", "Dianteiro|Traseiro|Lado Direito", "PC", 60, 280, 0.6, 1.8, 1, true},
          {"Coxim do Câmbio", "", "PC", 60, 240, 0.6, 1.5, 1, true}}},
        {"Mangueiras",
         "MA",
         3,
         {{"Mangueira do Radiador", "Superior|Inferior", "PC", 25, 120, 0.2, 0.6, 1, true},
          {"Mangueira de Combustível", "", "PC", 18, 80, 0.1, 0.3, 1, true},
          {"Mangueira do Respiro", "", "PC", 15, 60, 0.1, 0.2, 1, true},
          {"Mangueira da Direção Hidráulica", "Pressão|Retorno", "PC", 70, 290, 0.3, 0.8, 1, true}}},
        {"Bombas",
         "BO",
         2,
         {{"Bomba de Combustível", "Completa|Refil", "PC", 90, 520, 0.3, 1.2, 1, true},
          {"Bomba do Lavador do Para-brisa", "", "PC", 25, 95, 0.1, 0.2, 1, true}}},
        {"Cabos",
         "CB",
         2,
         {{"Cabo do Acelerador", "", "PC", 25, 95, 0.2, 0.4, 1, true},
          {"Cabo do Freio de Mão", "Esquerdo|Direito|Central", "PC", 25, 110, 0.3, 0.6, 1, true},
          {"Cabo do Capô", "", "PC", 18, 60, 0.1, 0.3, 1, true}}},
        {"Acessórios",
         "AC",
         1,
         {{"Tapete", "Borracha Jogo 4 Peças|Carpete Jogo 4 Peças", "JG", 45, 180, 1.5, 3.5, 1, true},
          {"Triângulo de Segurança", "", "UN", 25, 60, 0.6, 1.0, 1, false},
          {"Macaco Sanfona", "1 Tonelada|1,5 Tonelada", "UN", 70, 190, 2.5, 4.0, 1, false},
          {"Capa de Volante", "Couro Preta|Couro Cinza", "UN", 30, 90, 0.2, 0.4, 1, false}}},
        {"Ar-condicionado",
         "CL",
         2,
         {{"Compressor do Ar-condicionado", "", "PC", 1200, 3400, 5.0, 8.0, 1, true},
          {"Filtro Secador", "", "PC", 60, 210, 0.3, 0.7, 1, true},
          {"Condensador", "", "PC", 380, 1200, 2.5, 5.0, 1, true},
          {"Válvula de Expansão", "", "PC", 90, 320, 0.1, 0.3, 1, true}}},
        {"Borrachas e Vedações",
         "BV",
         2,
         {{"Borracha da Porta", "Dianteira|Traseira", "PC", 45, 190, 0.6, 1.2, 1, true},
          {"Borracha do Porta-malas", "", "PC", 40, 160, 0.6, 1.2, 1, true},
          {"Canaleta do Vidro", "Dianteira|Traseira", "PC", 30, 120, 0.3, 0.6, 1, true}}},
    };
    return lista;
}

// A vehicle that parts can be made for. The maker's text is also the key under which sibling
// models are found and the value that codigoOriginal() compares, so one maker must be spelled the
// same way in each of its rows.
struct VeiculoFixo {
    const char *montadora;
    const char *modelo;
    // Engines separated by "|". At least one is needed: one is drawn for the description and the
    // first is used when the vehicle appears as a sibling model.
    const char *motores;
    // Must be lower than anoFinal. The first year of an application is drawn up to anoFinal - 1 so
    // that a later closing year still exists.
    int anoInicial;
    int anoFinal;
};

const QList<VeiculoFixo> &veiculosFixos()
{
    // The order of the rows matters only to the draws: a vehicle is chosen by its position, so
    // inserting a row changes the vehicles that a given seed picks.
    static const QList<VeiculoFixo> lista = {
        {"VW", "Gol", "1.0 8V|1.6 8V|1.0 12V", 2008, 2022},
        {"VW", "Voyage", "1.0 8V|1.6 8V", 2009, 2022},
        {"VW", "Fox", "1.0 8V|1.6 8V", 2004, 2021},
        {"VW", "Polo", "1.0 TSI|1.6 MSI", 2018, 2024},
        {"VW", "Saveiro", "1.6 8V", 2010, 2023},
        {"VW", "Up!", "1.0 12V|1.0 TSI", 2014, 2021},
        {"VW", "Golf", "1.6 8V|2.0 8V", 1999, 2013},
        {"VW", "Jetta", "2.0 TSI|1.4 TSI", 2011, 2020},
        {"VW", "T-Cross", "1.0 TSI|1.4 TSI", 2019, 2024},
        {"VW", "Amarok", "2.0 TDI", 2011, 2022},
        {"Fiat", "Palio", "1.0 8V Fire|1.4 8V", 2004, 2017},
        {"Fiat", "Uno", "1.0 8V Fire|1.0 Firefly", 2011, 2021},
        {"Fiat", "Siena", "1.0 8V|1.4 8V", 2004, 2016},
        {"Fiat", "Strada", "1.4 8V|1.3 Firefly", 2010, 2024},
        {"Fiat", "Argo", "1.0 Firefly|1.3 Firefly", 2018, 2024},
        {"Fiat", "Mobi", "1.0 8V", 2017, 2024},
        {"Fiat", "Toro", "1.8 16V|2.0 Diesel", 2017, 2024},
        {"Fiat", "Cronos", "1.3 Firefly", 2018, 2024},
        {"Fiat", "Doblò", "1.8 16V", 2002, 2021},
        {"Fiat", "Fiorino", "1.4 8V", 2014, 2024},
        {"GM", "Onix", "1.0 8V|1.4 8V|1.0 Turbo", 2013, 2024},
        {"GM", "Prisma", "1.0 8V|1.4 8V", 2013, 2019},
        {"GM", "Celta", "1.0 8V", 2001, 2015},
        {"GM", "Corsa", "1.0 8V|1.4 8V", 2002, 2012},
        {"GM", "Cruze", "1.8 16V|1.4 Turbo", 2012, 2023},
        {"GM", "S10", "2.8 Diesel|2.4 Flex", 2012, 2024},
        {"GM", "Spin", "1.8 8V", 2013, 2024},
        {"GM", "Cobalt", "1.4 8V|1.8 8V", 2012, 2019},
        {"GM", "Tracker", "1.0 Turbo|1.2 Turbo", 2020, 2024},
        {"GM", "Montana", "1.4 8V", 2011, 2021},
        {"Ford", "Ka", "1.0 12V|1.5 12V", 2015, 2021},
        {"Ford", "Fiesta", "1.0 8V|1.6 8V", 2003, 2019},
        {"Ford", "Focus", "1.6 16V|2.0 16V", 2009, 2019},
        {"Ford", "EcoSport", "1.6 16V|2.0 16V", 2013, 2021},
        {"Ford", "Ranger", "3.2 Diesel|2.2 Diesel", 2013, 2023},
        {"Hyundai", "HB20", "1.0 12V|1.6 16V|1.0 Turbo", 2013, 2024},
        {"Hyundai", "Creta", "1.6 16V|2.0 16V", 2017, 2024},
        {"Hyundai", "Tucson", "2.0 16V", 2006, 2017},
        {"Renault", "Sandero", "1.0 16V|1.6 8V", 2008, 2022},
        {"Renault", "Logan", "1.0 16V|1.6 8V", 2008, 2022},
        {"Renault", "Duster", "1.6 16V|2.0 16V", 2012, 2024},
        {"Renault", "Kwid", "1.0 12V", 2018, 2024},
        {"Renault", "Clio", "1.0 16V", 2003, 2016},
        {"Toyota", "Corolla", "1.8 16V|2.0 16V", 2009, 2024},
        {"Toyota", "Etios", "1.3 16V|1.5 16V", 2013, 2021},
        {"Toyota", "Hilux", "2.8 Diesel|2.7 Flex", 2016, 2024},
        {"Toyota", "Yaris", "1.3 16V|1.5 16V", 2019, 2024},
        {"Honda", "Civic", "1.8 16V|2.0 16V", 2007, 2021},
        {"Honda", "Fit", "1.4 16V|1.5 16V", 2009, 2021},
        {"Honda", "City", "1.5 16V", 2010, 2024},
        {"Honda", "HR-V", "1.8 16V", 2016, 2024},
        {"Nissan", "March", "1.0 12V|1.6 16V", 2012, 2020},
        {"Nissan", "Versa", "1.6 16V", 2012, 2024},
        {"Nissan", "Kicks", "1.6 16V", 2017, 2024},
        {"Nissan", "Frontier", "2.3 Diesel", 2017, 2024},
        {"Peugeot", "208", "1.2 12V|1.6 16V", 2013, 2024},
        {"Peugeot", "2008", "1.6 16V", 2015, 2024},
        {"Citroën", "C3", "1.2 12V|1.5 8V|1.6 16V", 2013, 2024},
        {"Jeep", "Renegade", "1.8 16V|2.0 Diesel", 2015, 2024},
        {"Jeep", "Compass", "2.0 16V|1.3 Turbo", 2016, 2024},
        {"Mitsubishi", "L200 Triton", "3.2 Diesel|2.4 Diesel", 2008, 2024},
    };
    return lista;
}

// The brands whose lines the distributor sells; each has one product line.
// Hidden brands are white-label suppliers the distributor does not name.
struct MarcaFixa {
    const char *fantasia;
    const char *razao;
    const char *cidade;
    const char *uf;
    // Group keys, counted from 1, that the brand makes parts for. The first one also names the
    // brand's product line, so the list must not be empty; {1, 12} gives a line called after the
    // brakes that also supplies clutch parts.
    QList<int> grupos;
    // Written as S or N to FR_MOSTRASISCLI; marcasPrincipais() leaves out the brands where it is
    // false.
    bool visivel;
    // Written as S or N to FR_ESTCONSISCLI, independently of visivel: a brand may be shown while
    // this is off.
    bool estoqueVisivel;
};

const QList<MarcaFixa> &marcasFixas()
{
    static const QList<MarcaFixa> lista = {
        {"Freitec", "Freitec Indústria de Freios Ltda", "Caxias do Sul", "RS", {1}, true, true},
        {"Frenobras", "Frenobras Componentes Automotivos Ltda", "Joinville", "SC", {1}, true, true},
        {"Stopar", "Stopar Sistemas de Frenagem S.A.", "Sorocaba", "SP", {1, 12}, true, true},
        {"Amortex", "Amortex Indústria de Amortecedores Ltda", "Mogi Mirim", "SP", {3}, true, false},
        {"Suspentec", "Suspentec Peças para Suspensão Ltda", "Limeira", "SP", {2, 24}, true, true},
        {"Rodeiro", "Rodeiro Comércio de Autopeças Ltda", "Guarulhos", "SP", {2, 3}, false, true},
        {"Filtrobras", "Filtrobras Filtros Automotivos Ltda", "Jundiaí", "SP", {4}, true, true},
        {"Purifil", "Purifil Indústria de Filtros Ltda", "Curitiba", "PR", {4}, true, true},
        {"Pistomax", "Pistomax Componentes de Motor S.A.", "Nova Odessa", "SP", {5}, true, true},
        {"Bronzitec", "Bronzitec Metalúrgica Ltda", "Diadema", "SP", {5, 6}, true, true},
        {"Juntaflex", "Juntaflex Vedações Industriais Ltda", "São Bernardo do Campo", "SP", {6}, true, false},
        {"Vedamil", "Vedamil Borrachas Técnicas Ltda", "Santo André", "SP", {6, 30}, true, true},
        {"Correbras", "Correbras Correias e Transmissões Ltda", "Americana", "SP", {7}, true, true},
        {"Tensobel", "Tensobel Importação e Comércio Ltda", "Itajaí", "SC", {7, 15}, false, true},
        {"Termobras", "Termobras Arrefecimento Automotivo Ltda", "Betim", "MG", {8, 25}, true, true},
        {"Radiatec", "Radiatec Trocadores de Calor Ltda", "Contagem", "MG", {8, 29}, true, true},
        {"Velamax", "Velamax Sistemas de Ignição Ltda", "Campinas", "SP", {9, 27}, true, true},
        {"Ignitron",
         "Ignitron Eletrônica Automotiva Ltda",
         "São José dos Campos",
         "SP",
         {9, 11},
         true,
         false},
        {"Injetron", "Injetron Injeção Eletrônica Ltda", "Campinas", "SP", {10, 11}, true, true},
        {"Sensorx", "Sensorx Sensores Automotivos Ltda", "Porto Alegre", "RS", {11}, true, true},
        {"Embrefort", "Embrefort Embreagens Ltda", "Piracicaba", "SP", {12}, true, true},
        {"Cambitec", "Cambitec Transmissões Ltda", "Taubaté", "SP", {13}, false, true},
        {"Homocin", "Homocin Juntas Homocinéticas Ltda", "Rio Claro", "SP", {13, 14}, true, true},
        {"Direcional", "Direcional Sistemas de Direção Ltda", "Cambé", "PR", {14}, true, true},
        {"Rolamax", "Rolamax Rolamentos Ltda", "Osasco", "SP", {15}, true, false},
        {"Rodabem", "Rodabem Cubos e Rolamentos Ltda", "Barueri", "SP", {15, 13}, true, true},
        {"Escaptec", "Escaptec Sistemas de Escapamento Ltda", "Ribeirão Preto", "SP", {16}, true, true},
        {"Silentflex", "Silentflex Indústria e Comércio Ltda", "Franca", "SP", {16, 24}, true, true},
        {"Voltamax", "Voltamax Elétrica Automotiva Ltda", "Londrina", "PR", {17}, true, true},
        {"Energil", "Energil Acumuladores Ltda", "Bauru", "SP", {20}, false, true},
        {"Lumitec", "Lumitec Iluminação Automotiva Ltda", "Manaus", "AM", {18, 19}, true, true},
        {"Faroluz", "Faroluz Faróis e Lanternas Ltda", "Blumenau", "SC", {18}, true, false},
        {"Luminar", "Luminar Importadora Ltda", "Vitória", "ES", {19}, true, true},
        {"Lubrimax", "Lubrimax Lubrificantes Ltda", "Duque de Caxias", "RJ", {21}, true, true},
        {"Oleomil", "Oleomil Óleos Especiais Ltda", "Paulínia", "SP", {21}, true, true},
        {"Palhetec", "Palhetec Limpadores Automotivos Ltda", "Indaiatuba", "SP", {22}, true, true},
        {"Carrotec", "Carrotec Peças de Carroceria Ltda", "São Paulo", "SP", {23, 30}, true, true},
        {"Bombatec", "Bombatec Bombas Automotivas Ltda", "Maringá", "PR", {26, 10}, false, false},
        {"Cabotec", "Cabotec Cabos de Comando Ltda", "Valinhos", "SP", {27}, true, true},
        {"Autoplus", "Autoplus Acessórios Automotivos Ltda", "Goiânia", "GO", {28, 29}, true, true},
    };
    return lista;
}

// Wholesalers the distributor also buys from: extra supplier codes only.
struct AtacadistaFixo {
    const char *fantasia;
    const char *razao;
    const char *cidade;
    const char *uf;
    // Goes to FR_MOSTRASISCLI as for the brands. There is no stock flag here because wholesalers
    // are always written with FR_ESTCONSISCLI set to S.
    bool visivel;
};

const QList<AtacadistaFixo> &atacadistasFixos()
{
    // Wholesalers have no product line and so never supply a product as its preferred source.
    // Their keys continue after the brands: 41 for the first and 60 for the last of these 20.
    static const QList<AtacadistaFixo> lista = {
        {"Atacadão das Peças", "Atacadão das Peças Comércio Ltda", "São Paulo", "SP", true},
        {"Sul Peças Importadora", "Sul Peças Importadora Ltda", "Porto Alegre", "RS", true},
        {"Norte Autopeças", "Distribuidora Norte Autopeças Ltda", "Belém", "PA", true},
        {"Vale do Aço Peças", "Comercial Vale do Aço Peças Ltda", "Ipatinga", "MG", false},
        {"Real Autopeças", "Real Autopeças Distribuidora Ltda", "Recife", "PE", true},
        {"Peças Brasil", "Peças Brasil Importação e Exportação Ltda", "Santos", "SP", true},
        {"Motorpartes", "Motorpartes Comércio de Peças Ltda", "Uberlândia", "MG", true},
        {"Central das Autopeças", "Central das Autopeças Ltda", "Salvador", "BA", false},
        {"Nova Rota", "Nova Rota Distribuidora Ltda", "Cuiabá", "MT", true},
        {"Auto Sul", "Auto Sul Importadora Ltda", "Florianópolis", "SC", true},
        {"Mercoparts", "Mercoparts Comércio Internacional Ltda", "Foz do Iguaçu", "PR", true},
        {"Rodovia Peças", "Rodovia Peças e Serviços Ltda", "Feira de Santana", "BA", true},
        {"Triângulo Autopeças", "Triângulo Autopeças Ltda", "Uberaba", "MG", true},
        {"Litoral Peças", "Litoral Peças Automotivas Ltda", "Santos", "SP", true},
        {"Serra Gaúcha", "Serra Gaúcha Componentes Ltda", "Bento Gonçalves", "RS", false},
        {"Planalto Autopeças", "Planalto Autopeças Ltda", "Brasília", "DF", true},
        {"Capital Peças", "Capital Peças Distribuidora Ltda", "Belo Horizonte", "MG", true},
        {"Horizonte Distribuidora", "Horizonte Distribuidora de Peças Ltda", "Fortaleza", "CE", true},
        {"Pampa Autopeças", "Pampa Autopeças Ltda", "Pelotas", "RS", true},
        {"Cerrado Peças", "Cerrado Peças e Acessórios Ltda", "Goiânia", "GO", true},
    };
    return lista;
}

// Carrier data copied as it stands; the key and the code are not stored here but counted while
// transportadoras() writes the rows.
struct TransportadoraFixa {
    const char *razao;
    const char *fantasia;
    const char *bairro;
    const char *cidade;
    const char *uf;
    const char *fone;
};

const QList<TransportadoraFixa> &transportadorasFixas()
{
    // The position plus one becomes the carrier's key. clientes() refers to these keys by number,
    // 3 for the demo customer and up to 15 for the others, so reordering or shortening the list
    // changes or breaks those references.
    static const QList<TransportadoraFixa> lista = {
        {"Transportadora Rápido Paulista Ltda", "Rápido Paulista", "Vila Leopoldina", "São Paulo", "SP",
         "(11) 3641-2200"},
        {"Expresso Campinas Cargas Ltda", "Expresso Campinas", "Jardim do Trevo", "Campinas", "SP",
         "(19) 3232-8800"},
        {"Translog Interior Transportes Ltda", "Translog", "Distrito Industrial", "Jundiaí", "SP",
         "(11) 4582-3100"},
        {"Rodoviário Serra Azul Ltda", "Serra Azul", "Centro", "Curitiba", "PR", "(41) 3322-4455"},
        {"Transportes Minas Cargas Ltda", "Minas Cargas", "Cidade Industrial", "Contagem", "MG",
         "(31) 3391-7700"},
        {"Expresso Litoral Sul Ltda", "Litoral Sul", "Kobrasol", "São José", "SC", "(48) 3246-1200"},
        {"Transportadora Gaúcha de Cargas Ltda", "Gaúcha Cargas", "Navegantes", "Porto Alegre", "RS",
         "(51) 3342-6600"},
        {"Rodonorte Transportes Ltda", "Rodonorte", "Jardim Califórnia", "Ribeirão Preto", "SP",
         "(16) 3626-4100"},
        {"Transcerrado Logística Ltda", "Transcerrado", "Setor Perimetral", "Goiânia", "GO",
         "(62) 3205-9900"},
        {"Via Rápida Encomendas Ltda", "Via Rápida", "Barra Funda", "São Paulo", "SP", "(11) 3392-5500"},
        {"Transportes Vale do Paraíba Ltda", "TVP Cargas", "Chácaras Reunidas", "São José dos Campos", "SP",
         "(12) 3931-2700"},
        {"Expresso Baiano de Cargas Ltda", "Expresso Baiano", "Pirajá", "Salvador", "BA", "(71) 3394-8100"},
        {"Nordeste Cargas e Encomendas Ltda", "Nordeste Cargas", "Imbiribeira", "Recife", "PE",
         "(81) 3471-3300"},
        {"Transportadora Planalto Central Ltda", "Planalto Central", "SIA", "Brasília", "DF",
         "(61) 3363-1800"},
        {"Cargas Rio Transportes Ltda", "Cargas Rio", "São Cristóvão", "Rio de Janeiro", "RJ",
         "(21) 2580-4400"},
    };
    return lista;
}

// A sales representative. The code is chosen by hand, not counted, because the customers and,
// through them, the orders refer to it.
struct RepresentanteFixo {
    int codigo;
    const char *nome;
    // Only the part before the @; representantes() adds the domain made from the company name in
    // the options.
    const char *email;
    const char *fone;
};

const QList<RepresentanteFixo> &representantesFixos()
{
    static const QList<RepresentanteFixo> lista = {
        {5, "Marcos Antônio Ribeiro", "marcos.ribeiro", "(19) 99712-3401"},
        {8, "Fernanda Lima Costa", "fernanda.costa", "(19) 99845-2210"},
        {kRepresentanteDemo, "Carlos Eduardo Martins", "carlos.martins", "(19) 99623-7718"},
        {17, "Juliana Pereira Souza", "juliana.souza", "(11) 99502-6634"},
        {21, "Roberto Carlos Nogueira", "roberto.nogueira", "(16) 99188-0452"},
    };
    return lista;
}

// A customer with a code chosen by hand. Discount lines, titles and orders walk the same list and
// write this code, so it must be unique.
struct ClienteFixo {
    int codigo;
    const char *razao;
    const char *fantasia;
    // Null for the demo customer, whose login is taken from the options instead; the row is
    // recognised by its code and this field is then not read.
    const char *usuario;
    const char *endereco;
    const char *bairro;
    const char *cidade;
    const char *uf;
    const char *cep;
    int representante;
    const char *codigoFaturamento;
};

// The demo customer is the one with kClienteDemo; its login comes from the
// options. One name is longer than 50 characters on purpose: the local user
// table keeps only 50 of it.
const QList<ClienteFixo> &clientesFixos()
{
    static const QList<ClienteFixo> lista = {
        {1001, "Auto Peças São Jorge Ltda", "São Jorge Autopeças", "SAOJORGE", "Avenida Brasil, 2210",
         "Jardim Chapadão", "Campinas", "SP", "13070-178", 5, "10000"},
        {1007, "Mecânica e Autopeças Irmãos Rossi Ltda", "Irmãos Rossi", "ROSSI", "Rua Treze de Maio, 480",
         "Centro", "Piracicaba", "SP", "13400-300", 8, "15050"},
        {1015, "Casa do Freio Sorocaba Ltda", "Casa do Freio", "CASAFREIO", "Avenida General Carneiro, 1305",
         "Vila Lucy", "Sorocaba", "SP", "18043-003", 17, "10000"},
        {1023, "Rei dos Amortecedores Comércio de Peças Ltda", "Rei dos Amortecedores", "REIAMORT",
         "Rua José Bonifácio, 77", "Vila Nova", "Limeira", "SP", "13480-010", 5, "08020"},
        {1031, "Auto Center Bandeirantes Ltda", "Bandeirantes Auto Center", "BANDEIRA",
         "Rodovia dos Bandeirantes, km 88", "Distrito Industrial", "Jundiaí", "SP", "13213-000", 21, "10000"},
        {kClienteDemo, "Auto Peças Modelo Ltda", "Auto Peças Modelo", nullptr, "Rua Barão de Jaguara, 715",
         "Centro", "Campinas", "SP", "13015-001", kRepresentanteDemo, "17030"},
        {1050, "Distribuidora de Peças Automotivas Vale do Paraíba Ltda", "Vale Peças", "VALEPECAS",
         "Avenida Independência, 3300", "Jardim Ismênia", "São José dos Campos", "SP", "12220-000", 12,
         "10000"},
        {1063, "Oficina Mecânica Pit Stop Ltda", "Pit Stop", "PITSTOP", "Rua Sete de Setembro, 92", "Centro",
         "Americana", "SP", "13465-320", 8, "10000"},
        {1077, "Centro Automotivo Bom Jesus Ltda", "Bom Jesus", "BOMJESUS", "Avenida Anchieta, 1580",
         "Cambuí", "Campinas", "SP", "13025-000", kRepresentanteDemo, "16040"},
    };
    return lista;
}

// Additional notes for products. About one product in four gets one of them, drawn without regard
// to the kind of part, so each sentence has to fit any product.
const char *const kInformacoes[] = {
    "Garantia de 6 meses contra defeitos de fabricação.",
    "Conferir a aplicação pelo código original antes da compra.",
    "Substituir sempre em pares no mesmo eixo.",
    "Acompanha parafusos e porcas de fixação.",
    "Aplicar o torque de aperto indicado pela montadora.",
    "Produto homologado pelo Inmetro.",
    "Embalagem com instruções de montagem em português.",
    "Não reutilizar após a desmontagem.",
    "Verificar o modelo pelo número do chassi.",
    "Garantia de 1 ano ou 20.000 km, o que ocorrer primeiro.",
};

// ---------------------------------------------------------------------------

// Choices that depend only on the seed. mt19937's sequence is fixed by the
// standard; the distributions of <random> are not, so the few needed are here.
class Sorteio {
public:
    explicit Sorteio(quint32 semente)
        : m_gerador(semente)
    {
    }

    // One 32-bit output divided by 2 to the power 32: the result runs from 0 up to, but never
    // reaches, 1. chance() and valor() rely on that, so chance(0) is never true and chance(1)
    // always is.
    double fracao() { return m_gerador() / 4294967296.0; }
    // Both ends are included, and maximo must not be lower than minimo. entre(2, 4) takes the
    // output modulo 3 and adds 2, giving 2, 3 or 4. A range of zero length such as entre(5, 5)
    // returns 5 but still uses up one draw.
    int entre(int minimo, int maximo)
    {
        return minimo + static_cast<int>(m_gerador() % static_cast<quint32>(maximo - minimo + 1));
    }
    // Uses one draw whatever the probability. Code that skips the call in some case therefore
    // shifts the draws that follow.
    bool chance(double probabilidade) { return fracao() < probabilidade; }
    // Includes minimo and stays below maximo, apart from rounding in the floating-point sum.
    double valor(double minimo, double maximo) { return minimo + (maximo - minimo) * fracao(); }
    // The list needs at least one element, as an empty one would ask entre() for the range 0 to
    // -1. The result is a reference into the list, so it must be copied or used up before a
    // temporary list goes away.
    template <typename T>
    const T &um(const QList<T> &lista)
    {
        return lista.at(entre(0, static_cast<int>(lista.size()) - 1));
    }

private:
    std::mt19937 m_gerador;
};

// Rounds to the given decimals, halves away from zero: arredonda(1.23456, 3) makes 1234.56, rounds
// it to 1235 and returns 1.235. The result is still a binary double, so it is the nearest one to
// the decimal value.
double arredonda(double valor, int casas = 2)
{
    const double fator = std::pow(10.0, casas);
    return std::round(valor * fator) / fator;
}

// The fixed lists hold UTF-8 bytes, so accented text has to pass through here. A null pointer
// becomes an empty string.
QString texto(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The empty test is needed because splitting an empty string gives a list with one empty entry.
// Callers take an empty list to mean that there are no variants to draw.
QStringList opcoes(const char *utf8)
{
    const QString todas = texto(utf8);
    return todas.isEmpty() ? QStringList() : todas.split(QLatin1Char('|'));
}

// "São Jorge Autopeças" -> "SaoJorgeAutopecas": for mail addresses.
QString soLetrasEDigitos(const QString &nome)
{
    QString resultado;
    // Decomposing first splits a letter such as ç into c and a separate mark. The test below then
    // drops the mark but keeps the letter; without this step the whole letter would be lost.
    // Spaces and hyphens go too.
    for (const QChar c : nome.normalized(QString::NormalizationForm_D)) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            resultado += c;
    }
    return resultado;
}

// A null that still knows it is text. It is distinct from an empty string, which produtos() writes
// on purpose for some wholesalers' codes.
QVariant textoNulo()
{
    return QVariant(QMetaType::fromType<QString>());
}
// The date counterpart of textoNulo(), for payments, billings and closings that have not happened.
QVariant dataHoraNula()
{
    return QVariant(QMetaType::fromType<QDateTime>());
}

using Valores = QList<QPair<QString, QVariant>>;

// One prepared INSERT per table. The first row names the columns; every
// later row gives the same columns and only the values change, so the
// statement stays prepared.
class Insercao {
public:
    // No statement exists yet after construction, since the columns become known only with the
    // first row.
    Insercao(const QString &conexao, const QString &tabela)
        : m_consulta(conexao)
        , m_tabela(tabela)
    {
    }

    // Writes one row. Callers must pass the same column names each time, because values are bound
    // by name to a statement fixed by the first row. Table and column names go into the SQL as
    // text and therefore have to be the program's own words; the values are passed as parameters.
    void grava(const Valores &valores)
    {
        // For the first row of DESCAV this yields INSERT INTO DESCAV (DE_ID, DE_DESCRICAO, ...)
        // with VALUES (:DE_ID, :DE_DESCRICAO, ...). The names serve twice, as columns and as
        // parameters.
        if (m_linhas == 0) {
            QStringList colunas, parametros;
            for (const auto &valor : valores) {
                colunas << valor.first;
                parametros << QLatin1Char(':') + valor.first;
            }
            m_consulta.sql(
                {QStringLiteral("INSERT INTO %1 (%2)").arg(m_tabela, colunas.join(QStringLiteral(", "))),
                 QStringLiteral("     VALUES (%1)").arg(parametros.join(QStringLiteral(", ")))});
        }
        for (const auto &valor : valores)
            m_consulta.param(valor.first, valor.second);
        m_consulta.executa();
        // Comes after the execution, so a row whose insert throws is not counted and the next call
        // would not take the statement for finished too early.
        ++m_linhas;
    }

    int linhas() const { return m_linhas; }
    const QString &tabela() const { return m_tabela; }

private:
    Banco::Consulta m_consulta;
    QString m_tabela;
    int m_linhas = 0;
};

// Runtime forms of the fixed lists, with the product lines they lead to.
struct Peca {
    QString nome;
    QStringList variantes;
    QString unidade;
    double precoMinimo;
    double precoMaximo;
    double pesoMinimo;
    double pesoMaximo;
    int embalagem;
    bool veicular;
};

// A group together with the brands that can supply it. The parts come from the fixed list, the
// lines are added afterwards while the brands are read.
struct Categoria {
    // Position in Gerador::m_categorias plus one; used as the group key in CADGRU and, as text, in
    // the products.
    int grupo;
    QString nome;
    QString prefixo;
    int frequencia;
    QList<Peca> pecas;
    QList<int> linhas; // positions in Gerador::m_linhas
};

// Same data as VeiculoFixo with the engines already split. produtos() keeps pointers to these
// objects, so their list must stay unchanged after preparaListas().
struct Veiculo {
    QString montadora;
    QString modelo;
    QStringList motores;
    int anoInicial;
    int anoFinal;
};

// The one product line of a brand. Its position in Gerador::m_linhas equals the brand's position
// in marcasFixas(), and fornecedoresELinhas() reads both lists side by side on that basis.
struct Linha {
    int codigo;
    int fornecedor;
    QString prefixoCodigo; // starts the supplier's own product codes
    // Multiplies the drawn price of each product of the line, between 0.85 and 1.25.
    double fatorPreco;
};

// Holds the state shared by the writing steps: the random source, the reference instant, the
// runtime lists and the codes collected for later tables. An object is meant for one run, because
// executa() adds to counters and lists that are not reset.
class Gerador {
public:
    Gerador(const QString &conexao, const OpcoesDemo &opcoes)
        : m_conexao(conexao)
        , m_opcoes(opcoes)
        , m_sorteio(opcoes.semente)
    {
        // Taken once, so that ages in days agree across the tables even if the run lasts past
        // midnight. A fixed reference in the options makes the dates repeatable; otherwise the
        // current time is used and they move with the day of the run.
        m_referencia = opcoes.referencia.isValid() ? opcoes.referencia : QDateTime::currentDateTime();
        // Drops the milliseconds, so the instants computed from it fall on whole seconds.
        m_referencia.setTime(
            QTime(m_referencia.time().hour(), m_referencia.time().minute(), m_referencia.time().second()));
        // Must be set before clientes() encrypts the passwords.
        m_cifra.setKey(opcoes.chaveCifra);
        preparaListas();
    }

    // Runs the steps and returns the counts; throws if the database already holds a distributor or
    // if a step fails.
    ResumoDemo executa();

private:
    void preparaListas();
    void informa(const Insercao &insercao);
    void controle();
    void representantes();
    void clientes();
    void grupos();
    void fornecedoresELinhas();
    void produtos();
    void condicoes();
    void transportadoras();
    void descontosPorLinha();
    void titulos();
    void pedidos();
    void garantias();
    void geradores();

    const Categoria &sorteiaCategoria();
    QString codigoOriginal(const QString &montadora);
    QDateTime antes(int segundosMinimos, int segundosMaximos);
    QString cnpj();
    // Domain for the company's mail and site, from the lower-case company name. The name is used
    // unchanged otherwise, so it should contain only characters that a domain allows.
    QString dominio() const { return m_opcoes.nomeEmpresa.toLower() + QStringLiteral(".com.br"); }

    QString m_conexao;
    // A reference, not a copy: the options given to the constructor have to live as long as this
    // object.
    const OpcoesDemo &m_opcoes;
    Sorteio m_sorteio;
    QDateTime m_referencia;
    TCriptografa m_cifra;
    ResumoDemo m_resumo;

    QList<Categoria> m_categorias;
    // Sum of the group weights and upper end of the draw in sorteiaCategoria(); it has to change
    // together with m_categorias.
    int m_frequenciaTotal = 0;
    QList<Veiculo> m_veiculos;
    // Maker to positions in m_veiculos, used to find another model of the same maker.
    QHash<QString, QList<int>> m_veiculosPorMontadora;
    QList<Linha> m_linhas;
    QList<int> m_atacadistas; // supplier keys
    // The first product codes written, 20 at most; the warranty items draw from them.
    QStringList m_codigosAmostra;
    // Order numbers of the demo customer, one entry per order even when it was split.
    QList<int> m_pedidosDemo;
};

// Builds the runtime lists from the fixed ones and makes no draws. Groups come first because the
// brands are then entered into them by group number.
void Gerador::preparaListas()
{
    const auto &categorias = categoriasFixas();
    for (int i = 0; i < categorias.size(); ++i) {
        const CategoriaFixa &fixa = categorias.at(i);
        Categoria categoria{i + 1, texto(fixa.nome), texto(fixa.prefixo), fixa.frequencia, {}, {}};
        for (const PecaFixa &p : fixa.pecas) {
            categoria.pecas.append({texto(p.nome), opcoes(p.variantes), texto(p.unidade), p.precoMinimo,
                                    p.precoMaximo, p.pesoMinimo, p.pesoMaximo, p.embalagem, p.veicular});
        }
        m_frequenciaTotal += fixa.frequencia;
        m_categorias.append(categoria);
    }
    for (const VeiculoFixo &v : veiculosFixos()) {
        // The size before the append below is the position the new vehicle will get, so these two
        // lines must keep their order.
        m_veiculosPorMontadora[texto(v.montadora)].append(static_cast<int>(m_veiculos.size()));
        m_veiculos.append({texto(v.montadora), texto(v.modelo), opcoes(v.motores), v.anoInicial, v.anoFinal});
    }
    const auto &marcas = marcasFixas();
    for (int i = 0; i < marcas.size(); ++i) {
        const MarcaFixa &marca = marcas.at(i);
        // Premium brands cost more; the factor is fixed per brand, not drawn.
        const double fator = 0.85 + 0.4 * ((i * 7) % 10) / 9.0;
        m_linhas.append({101 + i, i + 1, texto(marca.fantasia).left(3).toUpper(), fator});
        // Group numbers count from 1 and list positions from 0. The brand's own position is
        // stored, which is also that of its line.
        for (int grupo : marca.grupos)
            m_categorias[grupo - 1].linhas.append(i);
    }
    // Continues the count after the brands, so brands and wholesalers share CADFOR without a clash
    // of keys.
    for (int i = 0; i < atacadistasFixos().size(); ++i)
        m_atacadistas.append(static_cast<int>(marcas.size()) + i + 1);
}

// Passes the table's name and its row count so far to the optional callback. The large tables are
// reported several times, so the count is a running total and not an increment.
void Gerador::informa(const Insercao &insercao)
{
    if (m_opcoes.progresso)
        m_opcoes.progresso(insercao.tabela(), insercao.linhas());
}

// An instant before the reference, at least the first and at most the second number of seconds
// back; antes(3600, 90 * 86400) lies between one hour and 90 days ago.
QDateTime Gerador::antes(int segundosMinimos, int segundosMaximos)
{
    return m_referencia.addSecs(-m_sorteio.entre(segundosMinimos, segundosMaximos));
}

const Categoria &Gerador::sorteiaCategoria()
{
    // Walks the groups and subtracts each weight until the drawn number is used up. With weights
    // 10 and 6 at the start, 1 to 10 select the first group; 13 leaves 3 and then -3, which
    // selects the second.
    int escolha = m_sorteio.entre(1, m_frequenciaTotal);
    for (const Categoria &categoria : m_categorias) {
        escolha -= categoria.frequencia;
        if (escolha <= 0)
            return categoria;
    }
    // Not reached while m_frequenciaTotal equals the sum of the weights; the function still has to
    // return something.
    return m_categorias.last();
}

// Original-equipment numbers in the shape each maker prints them.
QString Gerador::codigoOriginal(const QString &montadora)
{
    // Draws digit by digit instead of one number, so the length is exact and leading zeros can
    // occur.
    const auto digitos = [this](int quantos) {
        QString s;
        for (int i = 0; i < quantos; ++i)
            s += QChar(u'0' + m_sorteio.entre(0, 9));
        return s;
    };
    const auto letra = [this]() { return QChar(u'A' + m_sorteio.entre(0, 25)); };
    // A letter with two digits, two groups of three digits and a closing letter, in the manner of
    // K12 345 678 B.
    if (montadora == QLatin1String("VW"))
        return QString(letra()) + digitos(2) + QLatin1Char(' ') + digitos(3) + QLatin1Char(' ') + digitos(3) +
               QLatin1Char(' ') + letra();
    if (montadora == QLatin1String("Fiat") || montadora == QLatin1String("GM"))
        return digitos(8);
    if (montadora == QLatin1String("Ford"))
        return QString(letra()) + letra() + digitos(2) + QLatin1Char('-') + digitos(1) + letra() +
               digitos(3) + QLatin1Char('-') + letra() + letra();
    if (montadora == QLatin1String("Renault") || montadora == QLatin1String("Peugeot") ||
        montadora == QLatin1String("Citroën"))
        return digitos(9) + QLatin1Char('R');
    // The shape for makers without one of their own above, such as 12345-A1B23.
    return digitos(5) + QLatin1Char('-') + QString(letra()) + digitos(1) + letra() + digitos(2);
}

ResumoDemo Gerador::executa()
{
    QElapsedTimer relogio;
    relogio.start();

    // CONTROLE serves as the mark of a filled database, since controle() writes its single row in
    // each complete run. The check comes before the transaction, so a refusal leaves nothing to
    // undo.
    Banco::Consulta verifica(m_conexao);
    verifica.sql({QStringLiteral("SELECT COUNT(*) AS QTDE"), QStringLiteral("  FROM CONTROLE")});
    verifica.abre();
    const int existentes = verifica.inteiro(QStringLiteral("QTDE"));
    verifica.fecha();
    if (existentes > 0)
        throw ErroSistema(QStringLiteral("O banco de dados já contém os dados de um distribuidor."));

    // One transaction covers all tables: a reader never finds half a distributor, and after a
    // failure the check above still sees an empty CONTROLE, so the run can be repeated.
    Banco::Transacao transacao(m_conexao);
    transacao.inicia();
    try {
        // The order is part of the result. garantias() needs the codes from produtos() and the
        // order numbers from pedidos(), and geradores() reads the highest keys after all rows
        // exist. Exchanging two steps that draw also changes their data for the same seed.
        controle();
        representantes();
        clientes();
        grupos();
        fornecedoresELinhas();
        produtos();
        condicoes();
        transportadoras();
        descontosPorLinha();
        titulos();
        pedidos();
        garantias();
        geradores();
        transacao.confirma();
    } catch (...) {
        // Rolls back whatever the exception was and passes it on, so the caller learns the real
        // cause.
        transacao.desfaz();
        throw;
    }
    // Measured after the commit, so the time includes it; the counts are returned only when the
    // data is in place.
    m_resumo.milissegundos = relogio.elapsed();
    return m_resumo;
}

void Gerador::controle()
{
    const QString nome = m_opcoes.nomeEmpresa;
    // The name as used in running text: EXEMPLO becomes Exemplo. CT_NOMEEMPRESA keeps the spelling
    // of the options.
    const QString nomeProprio = nome.left(1).toUpper() + nome.mid(1).toLower();
    Insercao ins(m_conexao, QStringLiteral("CONTROLE"));
    // The single row of settings. CT_DIAS_ATRASO_TITULO, here 5, has a counterpart in titulos(),
    // which places due dates on both sides of that limit; change the two together.
    ins.grava({
        {"CT_EMPRESA", QStringLiteral("%1 Distribuidora de Autopeças Ltda").arg(nomeProprio)},
        {"CT_NOMEEMPRESA", nome},
        {"CT_CNPJ", QStringLiteral("12.486.357/0001-40")},
        {"CT_ENDERE", QStringLiteral("Avenida das Indústrias, 1850")},
        {"CT_BAIRRO", QStringLiteral("Distrito Industrial")},
        {"CT_CIDADE", QStringLiteral("Campinas")},
        {"CT_ESTADO", QStringLiteral("SP")},
        {"CT_CEP", QStringLiteral("13054-700")},
        {"CT_FONECTR", QStringLiteral("(19) 3772-4500")},
        {"CT_FAXCTR", QStringLiteral("(19) 3772-4501")},
        {"CT_EMAILVENDAS", QStringLiteral("vendas@") + dominio()},
        {"CT_SITE", QStringLiteral("www.") + dominio()},
        {"CT_MSG_VENDAS",
         QStringLiteral("Bem-vindo ao sistema de pedidos da %1! Pedidos enviados até as 16h são "
                        "faturados no mesmo dia útil. Confira as promoções da semana na lista "
                        "de produtos.")
             .arg(nomeProprio)},
        {"CT_SMTP", m_opcoes.hostSmtp},
        {"CT_SENHA_SMTP", m_opcoes.senhaSmtp},
        {"CT_NUMPORTASMTPREP", QStringLiteral("587")},
        {"CT_AUTENTICASMTPREP", QStringLiteral("S")},
        {"CT_CONEXAOSEGURASMTPREP", QStringLiteral("S")},
        {"CT_METODOCONEXAOSEGURASMTPREP", QStringLiteral("sslvTLSv1_2")},
        {"CT_MODOCONEXAOSEGURASMTPREP", QStringLiteral("sslmClient")},
        {"CT_ATUALIZA_ACESSO_CLIENTE", QStringLiteral("N")},
        {"CT_DIAS_ATRASO_TITULO", 5},
        {"CT_DIAS_ATUALIZACAO", 7},
        {"CT_VERSAO_CLI", QStringLiteral("10.02.013")},
        {"CT_ACESSO_OFF", 3},
    });
    informa(ins);
}

void Gerador::representantes()
{
    Insercao ins(m_conexao, QStringLiteral("CADVEN"));
    for (const RepresentanteFixo &r : representantesFixos()) {
        // Key and visible code are the same number, so a customer's or an order's reference fits
        // either column.
        ins.grava({
            {"REPRESENTANTE", r.codigo},
            {"VD_CODVEN", r.codigo},
            {"VD_NOMVEN", texto(r.nome)},
            {"VD_EMAIL", texto(r.email) + QLatin1Char('@') + dominio()},
            {"VD_FONE", texto(r.fone)},
            {"VD_ATIVO", QStringLiteral("S")},
        });
    }
    informa(ins);
}

QString Gerador::cnpj()
{
    // Each part is drawn into its own variable, which fixes the order of the draws. The last two
    // digits are drawn like the rest and not calculated from the others, so the number has the
    // look of a CNPJ but need not pass a check of its digits.
    const int raiz = m_sorteio.entre(10, 99);
    const int meio = m_sorteio.entre(100, 999);
    const int fim = m_sorteio.entre(100, 999);
    const int digitos = m_sorteio.entre(10, 99);
    return QStringLiteral("%1.%2.%3/0001-%4").arg(raiz).arg(meio).arg(fim).arg(digitos);
}

void Gerador::clientes()
{
    Insercao ins(m_conexao, QStringLiteral("CADCLI"));
    for (const ClienteFixo &c : clientesFixos()) {
        const bool demo = c.codigo == kClienteDemo;
        // The demo customer gets the login and password of the options. It skips the draws made
        // for the others, here and below, so giving another customer that role would shift the
        // random sequence.
        const QString usuario = demo ? m_opcoes.usuarioCliente : texto(c.usuario);
        // The other customers get throw-away passwords: only the demo login
        // is meant to be used.
        const QString senha = demo ? m_opcoes.senhaCliente : QString::number(m_sorteio.entre(10000, 99999));
        const QString fantasia = texto(c.fantasia);
        // Two statements, so that the order of the draws does not depend on how the compiler
        // evaluates arguments. With 345 and 6789 the number reads (19) 3345-6789.
        const int prefixoFone = m_sorteio.entre(200, 899);
        const int sufixoFone = m_sorteio.entre(1000, 9999);
        // 0, 5, 10 or 15 percent for the others; the demo customer has a fixed chain of 10, 5 and
        // 2, so the totals shown in a demonstration do not depend on the seed.
        const double desconto1 = demo ? 10.0 : m_sorteio.entre(0, 3) * 5.0;
        // Keys 1 to 15 are the carriers that transportadoras() writes later. That step creates no
        // carrier 0, so a drawn 0 leaves the customer without one.
        const int transportadora = demo ? 3 : m_sorteio.entre(0, 15);
        const int modalidadeFrete = demo ? 1 : m_sorteio.entre(0, 2);
        // The password is stored in the form m_cifra produces with the installation's key, so a
        // program using another key could not match it. Registration lies 400 to 3000 days back
        // and the last change at most 90, so a change never precedes the registration.
        ins.grava({
            {"CL_SEQCLI", c.codigo},
            {"CLIENTE", c.codigo},
            {"CL_RAZAO", texto(c.razao)},
            {"CL_FANTASIA", fantasia},
            {"CL_CNPJ", cnpj()},
            {"CL_INSCEST", QString::number(m_sorteio.entre(100000000, 999999999))},
            {"CL_ENDERE", texto(c.endereco)},
            {"CL_BAIRRO", texto(c.bairro)},
            {"CL_CIDADE", texto(c.cidade)},
            {"CL_ESTADO", texto(c.uf)},
            {"CL_CEP", texto(c.cep)},
            {"CL_FONE", QStringLiteral("(19) 3%1-%2").arg(prefixoFone).arg(sufixoFone)},
            {"CL_EMAIL", QStringLiteral("compras@%1.com.br").arg(soLetrasEDigitos(fantasia).toLower())},
            {"USUARIO_ACESSO", usuario},
            {"SENHA", m_cifra.TextToCriptoHex(senha)},
            {"CL_MSG_VENDAS", demo ? QVariant(QStringLiteral("Prezado cliente, nos pedidos à vista há 5% de "
                                                             "desconto adicional nas linhas participantes."))
                                   : textoNulo()},
            {"PEDIDO_SRV", demo ? kPedidoSrvDemo : 0},
            {"PEDIDO_ITEM_SRV", demo ? kPedidoItemSrvDemo : 0},
            {"APAGA_INF_NOTEBOOK", QStringLiteral("F")},
            {"REPRESENTANTE", c.representante},
            {"CL_CODFAT", texto(c.codigoFaturamento)},
            {"CL_DESC_MAX", demo ? QStringLiteral("S") : QStringLiteral("N")},
            {"CL_TRANS", transportadora},
            {"CL_MODFRETE", modalidadeFrete},
            {"CL_DESCONTO01", desconto1},
            {"CL_DESCONTO02", demo ? 5.0 : 0.0},
            {"CL_DESCONTO03", demo ? 2.0 : 0.0},
            {"CL_DESCONTO04", 0.0},
            {"CL_DESCONTO05", 0.0},
            {"CL_DESCONTO06", 0.0},
            {"CL_DESCONTO07", 0.0},
            {"CL_ATIVO", QStringLiteral("S")},
            {"CADASTRO", m_referencia.date().addDays(-m_sorteio.entre(400, 3000))},
            {"ALTERACAO", antes(86400, 90 * 86400)},
        });
        ++m_resumo.clientes;
    }
    informa(ins);
}

void Gerador::grupos()
{
    Insercao ins(m_conexao, QStringLiteral("CADGRU"));
    // The keys come from the list positions, the same numbers that the products carry in PR_GRUPO.
    for (const Categoria &categoria : m_categorias) {
        ins.grava({{"GRU_CODGRU", categoria.grupo}, {"GRU_DESGRU", categoria.nome}});
        ++m_resumo.grupos;
    }
    informa(ins);
}

void Gerador::fornecedoresELinhas()
{
    const auto simNao = [](bool valor) { return valor ? QStringLiteral("S") : QStringLiteral("N"); };
    Insercao fornecedor(m_conexao, QStringLiteral("CADFOR"));
    const auto &marcas = marcasFixas();
    // The key i + 1 repeats what preparaListas() stored in Linha::fornecedor. Both places must
    // count alike or the lines would name the wrong supplier.
    for (int i = 0; i < marcas.size(); ++i) {
        const MarcaFixa &m = marcas.at(i);
        fornecedor.grava({
            {"FR_CODFOR", i + 1},
            {"FR_RAZAO", texto(m.razao)},
            {"FR_FANTASIA", texto(m.fantasia)},
            {"FR_CNPJ", cnpj()},
            {"FR_CIDADE", texto(m.cidade)},
            {"FR_ESTADO", texto(m.uf)},
            {"FR_MOSTRASISCLI", simNao(m.visivel)},
            {"FR_ESTCONSISCLI", simNao(m.estoqueVisivel)},
        });
    }
    const auto &atacadistas = atacadistasFixos();
    for (int i = 0; i < atacadistas.size(); ++i) {
        const AtacadistaFixo &a = atacadistas.at(i);
        // Wholesalers go into the same table and the same insert as the brands, so this row has to
        // list the same columns as the one above.
        fornecedor.grava({
            {"FR_CODFOR", m_atacadistas.at(i)},
            {"FR_RAZAO", texto(a.razao)},
            {"FR_FANTASIA", texto(a.fantasia)},
            {"FR_CNPJ", cnpj()},
            {"FR_CIDADE", texto(a.cidade)},
            {"FR_ESTADO", texto(a.uf)},
            {"FR_MOSTRASISCLI", simNao(a.visivel)},
            {"FR_ESTCONSISCLI", QStringLiteral("S")},
        });
    }
    // Counts brands and wholesalers together.
    m_resumo.fornecedores = fornecedor.linhas();
    informa(fornecedor);

    // Default discounts grow with the brand's margin; the maximum is always at
    // or above the default.
    Insercao linha(m_conexao, QStringLiteral("CADLINFOR"));
    for (int i = 0; i < m_linhas.size(); ++i) {
        const Linha &l = m_linhas.at(i);
        const MarcaFixa &m = marcas.at(i);
        // Steps of 2.5 from 0 to 15 percent. A draw of 4 gives a default of 10; a following 2 for
        // maximo1 allows up to 15.
        const double padrao1 = m_sorteio.entre(0, 6) * 2.5;
        const double padrao2 = m_sorteio.chance(0.5) ? m_sorteio.entre(1, 3) * 2.5 : 0.0;
        const double maximo1 = padrao1 + m_sorteio.entre(1, 4) * 2.5;
        // May equal the default, in which case nothing can be added to the second discount. The
        // first maximum is always at least 2.5 above its default.
        const double maximo2 = padrao2 + m_sorteio.entre(0, 2) * 2.5;
        // The third discount has no default; about three lines in ten allow up to 3 percent there.
        const double maximo3 = m_sorteio.chance(0.3) ? 3.0 : 0.0;
        // The description joins the brand and its first group, as in "Stopar - Freios", even when
        // the brand supplies more groups.
        linha.grava({
            {"LI_CODLIN", l.codigo},
            {"LI_DESCRICAO",
             texto(m.fantasia) + QStringLiteral(" - ") + m_categorias.at(m.grupos.first() - 1).nome},
            {"LI_CODFOR", l.fornecedor},
            {"LI_DESCPD01", padrao1},
            {"LI_DESCPD02", padrao2},
            {"LI_DESCPD03", 0.0},
            {"LI_DESCPD04", 0.0},
            {"LI_DESCPD05", 0.0},
            {"LI_DESCMX01", maximo1},
            {"LI_DESCMX02", maximo2},
            {"LI_DESCMX03", maximo3},
            {"LI_DESCMX04", 0.0},
            {"LI_DESCMX05", 0.0},
            {"LI_DESCAV", simNao(m_sorteio.chance(0.7))},
        });
    }
    m_resumo.linhas = linha.linhas();
    informa(linha);
}

// Products come in small families: the same part for the same vehicle from
// several brands, tied by a shared similarity code. Each product has its
// line's supplier as preferred supplier, some also a wholesaler's code.
void Gerador::produtos()
{
    // Two inserts stay open side by side, because each product is followed at once by its supplier
    // codes.
    Insercao produto(m_conexao, QStringLiteral("CADPRO"));
    Insercao codigo(m_conexao, QStringLiteral("PROFOR"));
    // Column names PR_MES01 to PR_MES12, with a leading zero, prepared once instead of for each
    // product.
    QStringList meses;
    for (int mes = 1; mes <= 12; ++mes)
        meses << QStringLiteral("PR_MES%1").arg(mes, 2, 10, QLatin1Char('0'));
    QStringList informacoes;
    for (const char *info : kInformacoes)
        informacoes << texto(info);

    // The family being written.
    int restantesFamilia = 0;
    // What a family shares is set when it starts and kept for its other members. The pointers lead
    // into m_categorias and m_veiculos, which do not change during the loop.
    QVariant similar;
    const Categoria *categoria = nullptr;
    const Peca *peca = nullptr;
    QString variante;
    const Veiculo *veiculo = nullptr;
    QString motor;
    int anoInicial = 0;
    int anoFinal = 0;
    QString aplicacao;
    QVariant original;
    QList<int> linhasUsadas;
    int familias = 0;

    for (int i = 0; i < m_opcoes.produtos; ++i) {
        // Time for a new family. The product count may end in the middle of one, so the last
        // family can be smaller than drawn and its similarity code may then belong to a single
        // product.
        if (restantesFamilia == 0) {
            categoria = &sorteiaCategoria();
            peca = &m_sorteio.um(categoria->pecas);
            variante = peca->variantes.isEmpty() ? QString() : m_sorteio.um(peca->variantes);
            linhasUsadas.clear();
            // Three families in ten have 2 to 4 members, the rest just one. On average that is 0.7
            // + 0.3 * 3 = 1.6 products for each family.
            if (m_sorteio.chance(0.3)) {
                restantesFamilia = m_sorteio.entre(2, 4);
                // Numbers only the families with several members: S000001, S000002 and so on. A
                // single product gets null, as it has nothing to be similar to.
                similar = QStringLiteral("S%1").arg(++familias, 6, 10, QLatin1Char('0'));
            } else {
                restantesFamilia = 1;
                similar = textoNulo();
            }
            if (peca->veicular) {
                veiculo = &m_veiculos.at(m_sorteio.entre(0, static_cast<int>(m_veiculos.size()) - 1));
                motor = m_sorteio.um(veiculo->motores);
                // For 2008 to 2022 the first year is drawn from 2008 to 2021. A start in 2010 then
                // allows an end from 2011 to 2018, and a start in 2021 only 2022.
                anoInicial = m_sorteio.entre(veiculo->anoInicial, veiculo->anoFinal - 1);
                anoFinal = m_sorteio.entre(anoInicial + 1, std::min(veiculo->anoFinal, anoInicial + 8));
                aplicacao = QStringLiteral("%1 %2 %3 %4/%5")
                                .arg(veiculo->montadora, veiculo->modelo, motor)
                                .arg(anoInicial)
                                .arg(anoFinal);
                // Parts often fit a sibling model of the same maker.
                if (m_sorteio.chance(0.35)) {
                    // The drawn position is used before the temporary list from value() ends, and
                    // irmao refers to the lasting object in m_veiculos. That also makes the
                    // address comparison below valid: drawing the same vehicle again adds no
                    // second application.
                    const Veiculo &irmao =
                        m_veiculos.at(m_sorteio.um(m_veiculosPorMontadora.value(veiculo->montadora)));
                    if (&irmao != veiculo)
                        aplicacao += QStringLiteral("; %1 %2 %3")
                                         .arg(irmao.montadora, irmao.modelo, irmao.motores.first());
                }
                // One number for the whole family, so products of different brands can be found by
                // the same code.
                original = codigoOriginal(veiculo->montadora);
            } else {
                // A null vehicle marks a universal part; the descriptions below test the pointer,
                // so a value left from the previous family would give the part a car it does not
                // fit.
                veiculo = nullptr;
                aplicacao = QStringLiteral("Universal");
                original = textoNulo();
            }
        }
        --restantesFamilia;

        // A family spreads over different brands of the category when it can.
        QList<int> livres;
        // Collects the lines of the group that this family has not used yet.
        for (int l : categoria->linhas) {
            if (!linhasUsadas.contains(l))
                livres << l;
        }
        // When the brands run out, the whole group is open again. Batteries have a single brand,
        // so a family of four batteries takes the same line four times.
        const int posicaoLinha = m_sorteio.um(livres.isEmpty() ? categoria->linhas : livres);
        linhasUsadas << posicaoLinha;
        const Linha &linha = m_linhas.at(posicaoLinha);

        // The running number makes the code unique across all groups: the first product is 10000,
        // the next 10001, whatever their prefixes. Beyond 90000 products the number simply gets
        // longer.
        const QString codigoProduto = categoria->prefixo + QString::number(10000 + i);
        QString descricao = peca->nome;
        if (!variante.isEmpty())
            descricao += QLatin1Char(' ') + variante;
        // Gives for example "Pastilha de Freio Dianteira VW Gol 1.0 8V"; a universal part stops
        // after its variant.
        if (veiculo)
            descricao += QStringLiteral(" %1 %2 %3").arg(veiculo->montadora, veiculo->modelo, motor);
        const QString descricao2 = veiculo ? QStringLiteral("%1 %2 - %3 a %4")
                                                 .arg(veiculo->montadora, veiculo->modelo)
                                                 .arg(anoInicial)
                                                 .arg(anoFinal)
                                           : categoria->nome;

        // Prices end in ,90 as on the distributor's price list.
        const double preco = arredonda(
            std::floor(m_sorteio.valor(peca->precoMinimo, peca->precoMaximo) * linha.fatorPreco) + 0.9);
        // About 8% of the products are on offer, 5 to 22 percent below the list price. Zero stands
        // for no offer, and the offer price keeps its own cents.
        const double promocao = m_sorteio.chance(0.08) ? arredonda(preco * m_sorteio.valor(0.78, 0.95)) : 0.0;

        // Monthly sales around a rate of its own; stock sometimes short of it.
        const double ritmo = m_sorteio.chance(0.1) ? 0.0 : std::pow(m_sorteio.fracao(), 2.0) * 80.0;
        // Each month varies between 60% and 140% of the rate, so a rate of 20 gives 12 to 28
        // pieces. A rate of zero gives twelve zeros but still uses the same draws.
        QList<double> vendas;
        for (int mes = 0; mes < 12; ++mes)
            vendas << std::round(ritmo * m_sorteio.valor(0.6, 1.4));
        // Out of stock in about 15% of the cases; otherwise between a twentieth and four times the
        // monthly rate, plus up to 20 pieces. The extra pieces let products without sales have
        // stock too.
        const double estoque = m_sorteio.chance(0.15)
                                   ? 0.0
                                   : std::round(ritmo * m_sorteio.valor(0.05, 4.0)) + m_sorteio.entre(0, 20);
        // The other two stock columns are filled independently of the sales: four products in ten
        // have some in the second, two in ten in the third.
        const double estoque2 = m_sorteio.chance(0.4) ? m_sorteio.entre(1, 30) : 0.0;
        const double estoque3 = m_sorteio.chance(0.2) ? m_sorteio.entre(1, 10) : 0.0;

        const bool lancamento = m_sorteio.chance(0.04);
        // A launch is never discontinued as well. For a launch the second draw does not happen.
        const bool foraDeLinha = !lancamento && m_sorteio.chance(0.03);
        // Launches were registered within the last 60 days, the others at least 90 days ago, so
        // the dates agree with the status.
        const QDate cadastro =
            m_referencia.date().addDays(lancamento ? -m_sorteio.entre(1, 60) : -m_sorteio.entre(90, 3650));
        QDateTime alteracao = antes(3600, 180 * 86400);
        // The drawn change can fall before the registration, for instance 100 days back on a
        // product registered 5 days ago. It is then moved to the registration day, between 8:00
        // and 17:59.
        if (alteracao.date() < cadastro) {
            // Drawn in its own statement because the order in which a call's arguments are
            // evaluated is not fixed, and the minute is drawn there.
            const int hora = m_sorteio.entre(8, 17);
            alteracao = QDateTime(cadastro, QTime(hora, m_sorteio.entre(0, 59)));
            if (alteracao >= m_referencia)
                alteracao = m_referencia.addSecs(-60);
        }
        // Stays null for an ordinary product; L marks a launch and F a discontinued one.
        QVariant status = textoNulo();
        if (lancamento)
            status = QStringLiteral("L");
        else if (foraDeLinha)
            status = QStringLiteral("F");

        // The draws inside the braces run from top to bottom, so moving a row with a draw changes
        // the data for a given seed. The cuts at 80 and 200 characters bound the two composed
        // texts. Catalogue pages are spread by group: group 3 gets pages 60 to 79, and no two
        // groups share one.
        Valores valores = {
            {"PRODUTO", i + 1},
            {"PR_CODPRO", codigoProduto},
            {"PR_DESCRI", descricao.left(80)},
            {"PR_DESCRI2", descricao2},
            {"PR_UNIPRO", peca->unidade},
            {"PR_EMBALAGEM", double(peca->embalagem)},
            {"PR_PRECO", preco},
            {"PR_PRECO3", promocao},
            {"PR_QTDPRO1", estoque},
            {"PR_QTDPRO2", estoque2},
            {"PR_QTDPRO3", estoque3},
            {"PR_DESCONTO01", m_sorteio.chance(0.1) ? 5.0 : 0.0},
            {"PR_DESCONTO02", 0.0},
            {"PR_DESCONTO03", 0.0},
            {"PR_DESCONTO04", 0.0},
            {"PR_DESCONTO05", 0.0},
            {"PR_SIMILAR", similar},
            {"PR_ORIGINAL", original},
            {"PR_NOME_IMAGEM",
             m_sorteio.chance(0.7) ? QVariant(codigoProduto + QStringLiteral(".jpg")) : textoNulo()},
            {"PR_STATUS", status},
            {"PR_APLICACAO", aplicacao.left(200)},
            {"PR_PAGCAT", QString::number(categoria->grupo * 20 + m_sorteio.entre(0, 19))},
            {"PR_LIBERADO", m_sorteio.chance(0.03) ? QStringLiteral("N") : QStringLiteral("S")},
            {"PR_GRUPO", QString::number(categoria->grupo)},
            {"PR_PESO", arredonda(m_sorteio.valor(peca->pesoMinimo, peca->pesoMaximo), 3)},
            {"PR_SAIRLISTA", m_sorteio.chance(0.95) ? QStringLiteral("S") : QStringLiteral("N")},
            {"PR_CODLINFOR", QString::number(linha.codigo)},
            {"PR_INFOCOMPLEMENTAR",
             m_sorteio.chance(0.25) ? QVariant(m_sorteio.um(informacoes)) : textoNulo()},
            {"CADASTRO", cadastro},
            {"ALTERACAO", alteracao},
        };
        // Appended after the fixed columns in the same order for each product, which keeps the
        // column set equal to that of the first row.
        for (int mes = 0; mes < 12; ++mes)
            valores.append({meses.at(mes), vendas.at(mes)});
        produto.grava(valores);

        // The preferred code, exactly one for each product. With prefix FRE and a drawn 12345 it
        // reads FRE-12345.
        codigo.grava({
            {"FR_CODPRO", codigoProduto},
            {"FR_CODFOR", linha.fornecedor},
            {"FR_FORCOD",
             QStringLiteral("%1-%2").arg(linha.prefixoCodigo).arg(m_sorteio.entre(10000, 99999))},
            {"FR_PREF", QStringLiteral("S")},
        });
        // One product in five can also be bought from a wholesaler, and one in five of those from
        // two. That makes about 1.24 supplier codes per product.
        if (m_sorteio.chance(0.2)) {
            const int extras = m_sorteio.chance(0.2) ? 2 : 1;
            const int primeiro = m_sorteio.entre(0, static_cast<int>(m_atacadistas.size()) - 1);
            for (int e = 0; e < extras; ++e) {
                // The second wholesaler is the neighbour of the first, wrapping round at the end
                // of the list. Two independent draws could pick the same one twice for a single
                // product.
                const int atacadista = m_atacadistas.at((primeiro + e) % m_atacadistas.size());
                // A few wholesalers' codes were never filled in.
                const QString codigoAtacadista =
                    m_sorteio.chance(0.05)
                        ? QString()
                        : QStringLiteral("AT%1.%2").arg(atacadista).arg(m_sorteio.entre(1000, 9999));
                // A filled code carries the wholesaler's key, as in AT41.1234. The row is written
                // even when its code is empty.
                codigo.grava({
                    {"FR_CODPRO", codigoProduto},
                    {"FR_CODFOR", atacadista},
                    {"FR_FORCOD", codigoAtacadista},
                    {"FR_PREF", QStringLiteral("N")},
                });
            }
        }

        // A handful is enough for the warranty items. There is always at least one, since gera()
        // refuses a product count below 1.
        if (m_codigosAmostra.size() < 20)
            m_codigosAmostra << codigoProduto;
        // Reports every 10000 products, with the supplier codes written up to then.
        if (produto.linhas() % 10000 == 0) {
            informa(produto);
            informa(codigo);
        }
        // Called once for each product, because the loop may run close to a million times within a
        // single call of this method.
        processaEventos();
    }
    m_resumo.produtos = produto.linhas();
    m_resumo.codigosFornecedor = codigo.linhas();
    // Closing report with the final counts; if the last product was a multiple of 10000, it
    // repeats the figures just given.
    informa(produto);
    informa(codigo);
}

void Gerador::condicoes()
{
    struct Desconto {
        int id;
        const char *descricao;
        double desconto;
        const char *prazo;
    };
    // The sooner the payment, the higher the discount: 5 percent in advance down to 1 percent at
    // 21 days.
    const Desconto descontos[] = {
        {1, "À vista - pagamento antecipado", 5.0, "AV"},
        {2, "Pagamento em 7 dias", 3.0, "7"},
        {3, "Pagamento em 14 dias", 2.0, "14"},
        {4, "Pagamento em 21 dias", 1.0, "21"},
    };
    Insercao descav(m_conexao, QStringLiteral("DESCAV"));
    for (const Desconto &d : descontos) {
        descav.grava({
            {"DE_ID", d.id},
            {"DE_DESCRICAO", texto(d.descricao)},
            {"DE_DESCONTO", d.desconto},
            {"DE_PRAZO", texto(d.prazo)},
        });
    }
    informa(descav);

    // Longer terms are offered as the order grows; cash is always offered.
    struct Prazo {
        const char *dias;
        double inicial;
        double final;
    };
    // Stands for an open upper end; the search by order value thus needs no special case for a
    // null limit.
    constexpr double kSemLimite = 9999999.99;
    // The ranges meet at the cent, 300.00 and 300.01, so a value with two decimals falls into one
    // band without a gap. An order of 450.00 is offered AV and 28/42; one of 800.00 gets AV, 28/56
    // and 28/42/56.
    const Prazo prazos[] = {
        {"AV", 0.0, kSemLimite},
        {"28", 0.0, 300.0},
        {"30", 0.0, 300.0},
        {"28/42", 300.01, 600.0},
        {"28/56", 600.01, 1000.0},
        {"28/42/56", 600.01, 1000.0},
        {"28/56/84", 1000.01, 2000.0},
        {"30/60/90", 1000.01, 2000.0},
        {"28/42/56/70", 2000.01, 5000.0},
        {"30/60/90/120", 2000.01, 5000.0},
        {"28/56/84/112/140", 5000.01, kSemLimite},
        {"30/60/90/120/150/180", 5000.01, kSemLimite},
    };
    Insercao prazo(m_conexao, QStringLiteral("PRAZOS"));
    int id = 0;
    for (const Prazo &p : prazos) {
        prazo.grava({
            {"PZ_ID", ++id},
            {"PZ_PRAZO", texto(p.dias)},
            {"PZ_VLRINICIAL", p.inicial},
            {"PZ_VLRFINAL", p.final},
        });
    }
    informa(prazo);
}

void Gerador::transportadoras()
{
    Insercao ins(m_conexao, QStringLiteral("CADTRAN"));
    int numero = 0;
    for (const TransportadoraFixa &t : transportadorasFixas()) {
        ++numero;
        // Key and visible code differ here: the first carrier has key 1 and code 101. The
        // customers' carrier numbers, 1 to 15, correspond to the key.
        ins.grava({
            {"TRANSPORTADORA", numero},
            {"TR_CODTRAN", 100 + numero},
            {"TR_NOMTRAN", texto(t.razao)},
            {"TR_FANTASIA", texto(t.fantasia)},
            {"TR_CNPJ", cnpj()},
            {"TR_BAITRAN", texto(t.bairro)},
            {"TR_CIDTRAN", texto(t.cidade)},
            {"TR_ESTTRAN", texto(t.uf)},
            {"TR_FONE1", texto(t.fone)},
        });
    }
    informa(ins);
}

void Gerador::descontosPorLinha()
{
    Insercao ins(m_conexao, QStringLiteral("CADCLI_LINHAS"));
    for (const ClienteFixo &c : clientesFixos()) {
        // The demo customer always has 6 special lines; the others have 0 to 3, so some have none.
        const int quantas = c.codigo == kClienteDemo ? 6 : m_sorteio.entre(0, 3);
        const int primeira = m_sorteio.entre(0, static_cast<int>(m_linhas.size()) - 1);
        for (int n = 0; n < quantas; ++n) {
            // Steps of 5 through the 40 lines, wrapping at the end: from 38 the positions are 38,
            // 3, 8, 13, 18 and 23. Eight steps pass before a line comes back, so no customer gets
            // the same line twice. Keep this in mind when changing the step, the number of brands
            // or the 6 above.
            const Linha &linha = m_linhas.at((primeira + n * 5) % m_linhas.size());
            // 5 to 15 percent in steps of 2.5. The second discount is either 5 or nothing.
            const double desconto1 = m_sorteio.entre(2, 6) * 2.5;
            const double desconto2 = m_sorteio.chance(0.5) ? 5.0 : 0.0;
            ins.grava({
                {"LC_CODCLI", c.codigo},
                {"LC_CODLIN", linha.codigo},
                {"LC_DESCONTO01", desconto1},
                {"LC_DESCONTO02", desconto2},
                {"LC_DESCONTO03", 0.0},
                {"LC_DESCONTO04", 0.0},
                {"LC_DESCONTO05", 0.0},
                {"LC_DESCONTO06", 0.0},
                {"LC_DESCONTO07", 0.0},
            });
        }
    }
    informa(ins);
}

// Invoices split into instalments. The demo customer has some overdue
// beyond the grace days, one just past due, some to come and some paid.
void Gerador::titulos()
{
    Insercao ins(m_conexao, QStringLiteral("CADDOC"));
    // Raised before use, so the first invoice is 45101. The function object below shares the
    // counter across all customers.
    int notaFiscal = 45100;
    // diasVencimento: due date of the first instalment, from today.
    const auto fatura = [&](int cliente, int diasVencimento, int parcelas, bool pago) {
        ++notaFiscal;
        // Issued 28 days before the first due date, so instalment p falls 28 * p days after the
        // issue. With diasVencimento 10 and three instalments the due dates are 10, 38 and 66 days
        // ahead.
        const QDateTime emissao(m_referencia.date().addDays(diasVencimento - 28), QTime(0, 0));
        const double total = arredonda(m_sorteio.valor(180.0, 4800.0));
        for (int p = 1; p <= parcelas; ++p) {
            const QDateTime vencimento = emissao.addDays(28 * p);
            // Each instalment is rounded to cents by itself, so all instalments of an invoice have
            // the same value. The undivided total is not stored in this table.
            const double valor = arredonda(total / parcelas);
            // Instalments still to come stay open even on a paid invoice.
            const bool quitado = pago && vencimento < m_referencia;
            // The instalments share CR_NUMDOC and are told apart by CR_DESDOB. A settled one was
            // paid in full on the due date or up to 3 days earlier; an open one has a null payment
            // date and zero paid.
            ins.grava({
                {"CR_TIPO", QStringLiteral("R")},
                {"CR_NUMDOC", QStringLiteral("%1").arg(notaFiscal, 6, 10, QLatin1Char('0'))},
                {"CR_DESDOB", QString::number(p)},
                {"CR_CODCLI", cliente},
                {"CR_DATEMI", emissao},
                {"CR_DATVEN", vencimento},
                {"CR_DATPG1",
                 quitado ? QVariant(vencimento.addDays(-m_sorteio.entre(0, 3))) : dataHoraNula()},
                {"CR_VLRDOC", valor},
                {"CR_VLRPAG", quitado ? valor : 0.0},
            });
        }
    };
    // All four lie more than the 5 days of CT_DIAS_ATRASO_TITULO in the past, the last one by a
    // single day, and so count as overdue beyond the limit.
    for (int dias : {-40, -25, -12, -6})
        fatura(kClienteDemo, dias, 1, false);
    // Two days past due and therefore still inside the limit.
    fatura(kClienteDemo, -2, 1, false);
    fatura(kClienteDemo, 10, 3, false);
    // Two instalments each. Even for -30 the second fell due 2 days ago, so both are settled and
    // these invoices are completely paid.
    for (int dias : {-150, -120, -90, -60, -30})
        fatura(kClienteDemo, dias, 2, true);
    for (const ClienteFixo &c : clientesFixos()) {
        if (c.codigo == kClienteDemo)
            continue;
        const int diasVencido = m_sorteio.entre(10, 60);
        const int parcelas = m_sorteio.entre(1, 3);
        // The first instalment is 10 to 60 days late or was paid, at even odds. With 10 days and
        // two instalments the second is due in 18 days and stays open either way.
        fatura(c.codigo, -diasVencido, parcelas, m_sorteio.chance(0.5));
        const int diasAVencer = m_sorteio.entre(1, 30);
        fatura(c.codigo, diasAVencer, m_sorteio.entre(1, 3), false);
    }
    informa(ins);
}

// The distributor's own orders of the last three months, with the states the
// history filters on: billed or not, quotations, cancelled and balance orders.
void Gerador::pedidos()
{
    struct Operacao {
        int codigo;
        const char *descricao;
        const char *faturamento;
    };
    // Operation codes that the orders below refer to. Orders use 1 to 4; the return, 5, is only
    // offered as an entry of the table.
    const Operacao operacoes[] = {
        {1, "Venda de mercadorias", "S"}, {2, "Bonificação", "N"},
        {3, "Remessa em garantia", "N"},  {4, "Venda para entrega futura", "S"},
        {5, "Devolução de venda", "N"},
    };
    Insercao operacao(m_conexao, QStringLiteral("CADOP"));
    for (const Operacao &o : operacoes) {
        operacao.grava({
            {"OP_CODIGO", o.codigo},
            {"OP_DESCRI", texto(o.descricao)},
            {"OP_CONSTFAT", texto(o.faturamento)},
        });
    }
    informa(operacao);

    Insercao ins(m_conexao, QStringLiteral("CADPED"));
    // Both counters are raised before use, so orders start at 50001 and invoices at 88001. Order
    // numbers rise by customer, not by date, since the dates are drawn for each order.
    int numero = 50000;
    int notaFiscal = 88000;
    for (const ClienteFixo &c : clientesFixos()) {
        const bool demo = c.codigo == kClienteDemo;
        // The demo customer gets a fixed, larger history; the others have 2 to 6 orders.
        const int quantos = demo ? 24 : m_sorteio.entre(2, 6);
        for (int n = 0; n < quantos; ++n) {
            const QDateTime data = antes(3600, 90 * 86400);
            const double total = arredonda(m_sorteio.valor(150.0, 6000.0));
            const bool cotacao = m_sorteio.chance(0.12);
            // Drawn for quotations too, although they ignore it, so both kinds of order use the
            // same draws up to this point.
            const double sorteio = m_sorteio.fracao();
            // The case left over when no test below applies. Of the orders that are not quotations
            // 60% are billed, 15% released, 10% cancelled and the last 15% keep SALDOS; a draw of
            // 0.7 gives LIBERADO.
            QString status = QStringLiteral("SALDOS");
            if (cotacao)
                status = QStringLiteral("COTACAO");
            else if (sorteio < 0.6)
                status = QStringLiteral("FATURADO");
            else if (sorteio < 0.75)
                status = QStringLiteral("LIBERADO");
            else if (sorteio < 0.85)
                status = QStringLiteral("CANCELADO");
            const bool faturado = status == QLatin1String("FATURADO");
            // Four orders in five are ordinary sales; the rest use operations 2 to 4.
            const int operacaoPedido = m_sorteio.chance(0.8) ? 1 : m_sorteio.entre(2, 4);
            // Only a billed order can be split, about 15% of them, and then in two parts.
            const int desdobramentos = faturado && m_sorteio.chance(0.15) ? 2 : 1;
            ++numero;
            // The parts share the order number and the date and differ in PD_DESPED, which starts
            // at 1. Each carries an equal share of the total.
            for (int d = 1; d <= desdobramentos; ++d) {
                const double parte = arredonda(total / desdobramentos);
                // The invoice number is raised only when the order is billed, so unbilled orders
                // leave no gaps, and each part of a split order has an invoice of its own.
                ins.grava({
                    {"PD_NUMPED", numero},
                    {"PD_DESPED", d},
                    {"PD_CODCLI", c.codigo},
                    {"PD_CODVEN", c.representante},
                    {"PD_CODOPE", operacaoPedido},
                    {"PD_DATPED", data},
                    {"PD_FATURAM", faturado ? QVariant(data.addDays(m_sorteio.entre(0, 3))) : dataHoraNula()},
                    {"PD_VLRTOT", parte},
                    {"PD_STATUS", status},
                    {"PD_NUMNF", faturado ? QVariant(++notaFiscal) : QVariant(QMetaType::fromType<int>())},
                    {"PD_VLRNF", faturado ? parte : 0.0},
                    {"PD_COTACAO", cotacao ? QStringLiteral("S") : QStringLiteral("N")},
                });
            }
            // Remembered once per order, outside the loop over its parts.
            if (demo)
                m_pedidosDemo << numero;
        }
    }
    informa(ins);
}

void Gerador::garantias()
{
    struct Ocorrencia {
        const char *ocorrencia;
        const char *status;
        const char *solucao;
    };
    // Complaint, verdict and solution belong together in a row, so a drawn item never combines
    // texts of different cases.
    const QList<Ocorrencia> ocorrencias = {
        {"Ruído excessivo após a montagem", "Procedente - crédito concedido", "Crédito em conta corrente"},
        {"Vazamento de óleo", "Procedente - peça substituída", "Substituição da peça"},
        {"Peça com trinca na carcaça", "Em análise pelo fabricante", "Aguardando laudo do fabricante"},
        {"Aplicação divergente do catálogo", "Improcedente - erro de aplicação", "Devolução ao cliente"},
        {"Falha elétrica intermitente", "Procedente - peça substituída", "Substituição da peça"},
    };
    // A warranty case with ages in days before the reference instant. For a closed one
    // diasFechamento has to be smaller than diasAbertura, or it would end before it began.
    struct Caso {
        int numero;
        int cliente;
        int diasAbertura;
        int diasFechamento; // 0 = still open
        const char *status;
        int itens;
    };
    // One closed and two open cases for the demo customer, and one for another customer, so that a
    // filter by customer has something to leave out. The numbers are fixed by hand and must be
    // unique.
    const Caso casos[] = {
        {301, kClienteDemo, 75, 40, "FINALIZADO", 3},
        {302, kClienteDemo, 30, 0, "EM ANALISE", 2},
        {303, kClienteDemo, 6, 0, "ABERTO", 1},
        {304, 1007, 20, 0, "ABERTO", 2},
    };
    Insercao sac(m_conexao, QStringLiteral("SAC"));
    Insercao item(m_conexao, QStringLiteral("SACITENS"));
    for (const Caso &caso : casos) {
        // Follows from the days alone; the status text in the list has to agree with it.
        const bool fechado = caso.diasFechamento != 0;
        sac.grava({
            {"SC_NUMSAC", caso.numero},
            {"SC_CODCLI", caso.cliente},
            {"SC_DATA", m_referencia.addDays(-caso.diasAbertura)},
            {"SC_FINDATA", fechado ? QVariant(m_referencia.addDays(-caso.diasFechamento)) : dataHoraNula()},
            {"SC_STATUS", texto(caso.status)},
        });
        // Items count from 1 within the case, which makes the case number and the item number
        // together the identification of a row.
        for (int n = 1; n <= caso.itens; ++n) {
            const Ocorrencia &o = m_sorteio.um(ocorrencias);
            const double quantidade = m_sorteio.entre(1, 4);
            const QString produto = m_sorteio.um(m_codigosAmostra);
            // The test for an empty list comes first because um() needs at least one element; 0
            // then stands for no order.
            const int pedido = m_pedidosDemo.isEmpty() ? 0 : m_sorteio.um(m_pedidosDemo);
            // Verdict, solution and recognised quantities appear only in a closed case; until then
            // the item reads "Em análise", has no solution and shows zeros. The part number 1
            // exists for each order, split or not.
            item.grava({
                {"IS_NUMSAC", caso.numero},
                {"IS_ITEM", n},
                {"IS_CODPRO", produto},
                {"IS_QTDE", quantidade},
                {"IS_QTDNF", quantidade},
                {"IS_STATUS", fechado ? texto(o.status) : QStringLiteral("Em análise")},
                {"IS_OCORRENCIA", texto(o.ocorrencia)},
                {"IS_NUMPED", pedido},
                {"IS_DESPED", 1},
                {"IS_SOLUCAO", fechado ? QVariant(texto(o.solucao)) : textoNulo()},
                {"IS_QTDNFRECU", fechado ? quantidade : 0.0},
                {"IS_QTDNFLIB", fechado ? quantidade : 0.0},
            });
        }
    }
    informa(sac);
    informa(item);
}

// Each generator stands at the highest key written, as the back office
// leaves it.
void Gerador::geradores()
{
    // Pairs each generator with the query for the highest key of its table. A new table with a
    // generated key needs a row here, or its next insert would reuse a key already written.
    const struct {
        const char *gerador;
        const char *consulta;
    } ajustes[] = {
        {"GEN_CADPRO", "SELECT MAX(PRODUTO) AS MAIOR FROM CADPRO"},
        {"GEN_CADCLI", "SELECT MAX(CL_SEQCLI) AS MAIOR FROM CADCLI"},
        {"GEN_CADVEN", "SELECT MAX(REPRESENTANTE) AS MAIOR FROM CADVEN"},
        {"GEN_CADFOR", "SELECT MAX(FR_CODFOR) AS MAIOR FROM CADFOR"},
        {"GEN_CADTRAN", "SELECT MAX(TRANSPORTADORA) AS MAIOR FROM CADTRAN"},
        {"GEN_CADPED", "SELECT MAX(PD_NUMPED) AS MAIOR FROM CADPED"},
        {"GEN_SAC", "SELECT MAX(SC_NUMSAC) AS MAIOR FROM SAC"},
    };
    // One query object serves both statements in turn; the result is read and closed before the
    // text is replaced.
    Banco::Consulta consulta(m_conexao);
    for (const auto &ajuste : ajustes) {
        consulta.sql({texto(ajuste.consulta)});
        consulta.abre();
        const qint64 maior = consulta.inteiroLongo(QStringLiteral("MAIOR"));
        consulta.fecha();
        // The name and the value are put into the text because a generator's name cannot be passed
        // as a parameter. The names come from the list above. With 500 products GEN_CADPRO stands
        // at 500, and the next key is 501.
        consulta.sql({QStringLiteral("SET GENERATOR %1 TO %2").arg(texto(ajuste.gerador)).arg(maior)});
        consulta.executa();
    }
}

} // namespace

ResumoDemo gera(const QString &conexao, const OpcoesDemo &opcoes)
{
    // All checks come before the database is touched, so a wrong option leaves no trace there.
    if (opcoes.chaveCifra.isEmpty())
        throw ErroSistema(QStringLiteral("Informe a chave de criptografia da instalação."));
    // At least one product is needed because the warranty items draw from the codes written. The
    // upper end also bounds the time of the run and the size of the single transaction.
    if (opcoes.produtos < 1 || opcoes.produtos > 999999)
        throw ErroSistema(QStringLiteral("A quantidade de produtos deve estar entre 1 e 999999."));
    // A user name of blanks counts as empty, whereas a password of blanks is accepted as it is.
    if (opcoes.usuarioCliente.trimmed().isEmpty() || opcoes.senhaCliente.isEmpty())
        throw ErroSistema(QStringLiteral("Informe o usuário e a senha do cliente de demonstração."));
    // The options outlive the generator here, which keeps its reference to them valid.
    Gerador gerador(conexao, opcoes);
    return gerador.executa();
}

// The first eleven visible brands in list order, for callers that need names without a database.
// Rodeiro is passed over as hidden, so the result runs from Freitec to Vedamil.
QStringList marcasPrincipais()
{
    QStringList marcas;
    for (const MarcaFixa &marca : marcasFixas()) {
        if (marca.visivel && marcas.size() < 11)
            marcas << texto(marca.fantasia);
    }
    return marcas;
}

} // namespace DemoDistribuidor
