#pragma once

// A buyer's random walk through the purchase windows, offscreen, with finance and a second
// workstation acting on the same rows between the buyer's steps (and, in some steps, while the
// buyer is still typing). Everything it does is drawn from one seed, so a walk replays exactly;
// after every step the rules of the purchase data are checked, and the first step that breaks
// one ends the walk with the seed and the steps that led there.

#include "RegrasCompras.h"
#include "workflow/compras/test_compras_apoio.h"
#include "workflow/cotacoes/umovCotacoes.h"
#include "workflow/ordens/umovOrdensCompra.h"

#include <QSet>
#include <optional>
#include <random>

class TmovConsultas;
class TmovRetorno;

namespace passeio_compras {

// A walk's outcome: the steps taken, as text, and what broke after the last one (nothing when
// the walk went to its end).
struct Resultado {
    QStringList passos;
    std::vector<regras_compras::Violacao> violacoes;
    QString relatorio(quint32 semente) const;
};

class PasseioCompras : public compras_teste::ComprasTest {
public:
    // The kinds of action, each by its name.
    static QStringList Acoes();

protected:
    void SetUp() override;
    void TearDown() override;

    // Walks `passos` steps from `semente`, leaving out the actions named in `semAcoes` and not
    // counting the rules named in `semRegras`.
    Resultado andar(quint32 semente, int passos, const QSet<QString>& semAcoes = {},
                    const QSet<QString>& semRegras = {});

private:
    struct Acao {
        const char* nome;
        int peso;
        void (PasseioCompras::*fazer)();
    };
    static const std::vector<Acao>& tabela();

    // ---- drawing
    int entre(int de, int ate);
    bool chance(int porcento);
    template <class T> const T& um(const std::vector<T>& v) { return v[size_t(entre(0, int(v.size()) - 1))]; }
    QString preco();
    QString quantidade();
    QDateTime data();
    void anotar(const QString& texto) { m_detalhe << texto; }
    std::vector<int> ids(const QString& sql);

    // ---- the windows
    static void ativar(QWidget* w);
    TmovCompras* notas();
    TmovOrdensCompra* ordens();
    void listarNotas();
    void listarOrdens();
    bool naNota(int id);
    bool naOrdem(int id);
    bool escolherOrdem();
    template <class Janela> void lancarItem(Janela* w, bool comIpi);
    void lancarItemNota(TmovCompras* w);
    void lancarItemOrdem(TmovOrdensCompra* w);
    void encerrarEdicao();
    void novaNota(bool comParcelas);
    void novaOrdem();
    void lancarParcelasNota(TmovCompras* w);

    // ---- the buyer
    void notaNova();
    void notaNovaCancelada();
    void notaFaturarOrdem();
    void notaModificar();
    void notaDataCorrigida();
    void notaApagar();
    void notaParcelas();
    void notaParcelasQuitada();
    bool temQuitada(int compra);
    void notaRateio();
    void notaRateioQuitada();
    void ratear(bool quitada);
    void notaNovaQuitadaCancelada();
    void notaImportarNFe();
    void notaVincularNFe();
    void notaVincularNFeCancelada();
    void vincularNFe(bool cancelar);
    void ordemNova();
    void ordemNovaCancelada();
    void ordemModificar();
    void ordemModificarCancelar();
    void ordemApagar();
    void ordemPagamentos();
    void ordemAtualizarPrecos();
    void ordemExcluirNaoRecebidos();
    void ordemCancelarOrdem();
    void ordemNovaFaturadaForaCancelada();
    void ordemDaCotacao();
    // A quotation the buyer approved items of, of a supplier the walk orders from, with its
    // number and its supplier's name as the order's lookup finds it.
    struct CotacaoAprovada {
        int id = 0;
        QString numero, fornecedor;
    };
    std::optional<CotacaoAprovada> escolherCotacaoAprovada(const QString& condicao = {});
    void ordemDe(const CotacaoAprovada& cotacao);
    void requisicaoNova();
    void cotacaoDaRequisicao();

    // ---- the others, on a connection of their own
    void baixar(int pagamento);
    void financeiroBaixa();
    void estacaoFaturaOrdem();
    void estacaoConfirmaNota();
    bool faturarForaOrdem(int ordem);
    void custosForaDaNota(int compra);
    void estacaoOrdenaCotacao();
    bool ordenarForaCotacao(int cotacao);

    // ---- returns, price inquiries, the price map and the readjustment (PasseioOutrasJanelas.cpp)
    TmovRetorno* retornos();
    bool noRetorno(int id);
    void mexerNoRetorno(TmovRetorno* w);
    void retornoDaNota();
    void retornoModificar();
    void retornoCancelar();
    void retornoApagar();
    void consultaNova();
    void consultaProcurar();
    // ---- requisitions, quotations and price inquiries changed and deleted
    TmovRequisicoes* requisicoes();
    TmovCotacoes* cotacoes();
    TmovConsultas* consultas();
    bool escolherDocumento(TmovDocumento* w, const QString& sql, const QString& nome);
    void mexerNoDocumento(TmovDocumento* w, wdg::DbNumberEdit* valorUnitario, bool comQuantidade);
    void apagarDocumento(TmovDocumento* w);
    bool documentoEscolhido(TmovDocumento* w, const QSet<QString>& tabelas, const QString& sql,
                            const QString& nome);
    void modificarDocumento(TmovDocumento* w, const QSet<QString>& tabelas, const QString& sql,
                            const QString& nome, wdg::DbNumberEdit* valorUnitario, bool comQuantidade);
    void requisicaoModificar();
    void requisicaoApagar();
    void cotacaoModificar();
    void cotacaoApagar();
    void consultaModificar();
    void consultaApagar();
    void mapaAprovar();
    void reajuste();
    void reajusteRecusado();
    void reajustar(bool confirmar);
    // What a step may write is compared with a picture taken at its start: rows written outside
    // `suas` break the rules.
    void gravaSo(const QSet<QString>& suas);
    void conferirGravados();

    std::mt19937 m_sorteio;
    QStringList m_detalhe;
    QString escolherNFe();
    QString m_arquivoNFe;
    regras_compras::Retrato* m_antes = nullptr;
    // The costs "Atualizar Preços" gave, each kept while its product still has it.
    regras_compras::CustosDeOrdens m_custosDeOrdens;
    // Each product's cost and the cost's date.
    QMap<int, QPair<double, QDate>> custosAgora();
    int m_documento = 0;
    int m_idFora = 900000;
    QPointer<TmovCompras> m_notas;
    QPointer<TmovOrdensCompra> m_ordens;
    QPointer<TmovRequisicoes> m_requisicoes;
    QPointer<TmovCotacoes> m_cotacoes;
    QPointer<TmovRetorno> m_retornos;
    QPointer<TmovConsultas> m_consultas;
    // What the walk's readjustments did to costs; the entries of the step that ran one are
    // checked exactly once.
    regras_compras::Reajustes m_reajustes, m_reajustesDoPasso;
    std::optional<regras_compras::Fotografia> m_fotografia;
    QSet<QString> m_podeGravar;
    std::vector<regras_compras::Violacao> m_violacoesDoPasso;
};

} // namespace passeio_compras
