-- Produtos, estoque, compras e vendas da família (tabelas DVO_).
SET SQL DIALECT 1;

/* Os percentuais que a família criou em NUMERIC(9,2) ficam assim: no
   dialeto 1 são inteiro escalado e voltam do banco arredondados a
   centésimos. Valores (VL_) em NUMERIC(15,n) são DOUBLE no dialeto 1: a
   escala só indica a precisão com que são calculados e exibidos. */

/* ---------------------------------------------------------------- produtos */

CREATE TABLE DVO_PRODUTOS (
    CD_PRODUTO                   VARCHAR(20),
    TX_DESCRICAO                 VARCHAR(100),
    CD_PRODUTO_FABRICANTE        VARCHAR(60),
    TP_SITUACAO                  VARCHAR(1),
    ID_PRODUTO                   INTEGER NOT NULL,
    TP_CLASSIFICACAO             VARCHAR(1),
    TP_PRODUTO                   VARCHAR(1),
    CD_EAN                       VARCHAR(20),
    ID_CLASSE                    INTEGER,
    ID_GRUPO                     INTEGER,
    ID_FABRICANTE                INTEGER,
    CD_CLASSIFICACAO_FISCAL      VARCHAR(20),
    CD_SITUACAO_TRIBUTARIA       VARCHAR(10),
    CD_MINISTERIO_SAUDE          VARCHAR(20),
    TX_CONTEUDO                  VARCHAR(40),
    DT_COMPRA                    DATE,
    VL_COMPRA                    NUMERIC(15,4),
    VL_FRETE                     NUMERIC(15,2),
    TP_CONSIGNADO                VARCHAR(1),
    ID_CONSIGNATARIO             INTEGER,
    PR_COMISSAO                  NUMERIC(9,2),
    VL_DESCONTO                  NUMERIC(15,2),
    DT_DESCONTO                  DATE,
    VL_CUSTO                     NUMERIC(15,4),
    VL_OUTROS                    NUMERIC(15,2),
    VL_SUBSTITUICAO_TRIBUTARIA   NUMERIC(15,2),
    PR_DIFERENCA_ICMS            NUMERIC(9,2),
    VL_DIFERENCA_ICMS            NUMERIC(15,2),
    DT_CUSTO                     DATE,
    VL_MAIOR_CUSTO               NUMERIC(15,4),
    DT_MAIOR_CUSTO               DATE,
    VL_MENOR_CUSTO               NUMERIC(15,4),
    DT_MENOR_CUSTO               DATE,
    PR_DESCONTO_CUSTO            NUMERIC(9,2),
    VL_DESCONTO_CUSTO            NUMERIC(15,2),
    PR_FINANCEIRO_CUSTO          NUMERIC(9,2),
    VL_FINANCEIRO_CUSTO          NUMERIC(15,2),
    PR_MARGEM_A                  NUMERIC(9,2),
    PR_MARGEM_B                  NUMERIC(9,2),
    PR_MARGEM_C                  NUMERIC(9,2),
    PR_MARGEM_D                  NUMERIC(9,2),
    PR_MARGEM_E                  NUMERIC(9,2),
    PR_MARGEM_F                  NUMERIC(9,2),
    PR_ICMS_COMPRA               NUMERIC(9,2),
    TP_ICMS_VENDA                VARCHAR(1),
    PR_ICMS_VENDA                NUMERIC(9,2),
    PR_IPI_COMPRA                NUMERIC(9,2),
    PR_IPI_VENDA                 NUMERIC(9,2),
    PR_LUCRO_SUBSTITUICAO        NUMERIC(9,2),
    VL_VENDA_A                   NUMERIC(15,2),
    VL_VENDA_B                   NUMERIC(15,2),
    VL_VENDA_C                   NUMERIC(15,2),
    VL_VENDA_D                   NUMERIC(15,2),
    VL_VENDA_E                   NUMERIC(15,2),
    VL_VENDA_F                   NUMERIC(15,2),
    TP_CALCULO                   VARCHAR(2),
    TX_DESCRICAO_REDUZIDA        VARCHAR(40),
    TL_DESCRICAO_COMPLETA        BLOB SUB_TYPE 1,
    NR_LARGURA                   DOUBLE PRECISION,
    NR_ALTURA                    DOUBLE PRECISION,
    NR_COMPRIMENTO               DOUBLE PRECISION,
    TX_LOCALIZACAO               VARCHAR(60),
    TX_UNIDADE_ESTOQUE           VARCHAR(6),
    NR_QUANTIDADE_EMBALAGEM      DOUBLE PRECISION,
    TX_UNIDADE_EMBALAGEM         VARCHAR(6),
    NR_FATOR_COMPRA              DOUBLE PRECISION,
    TX_UNIDADE_COMPRA            VARCHAR(6),
    TP_FATOR_COMPRA              VARCHAR(1),
    NR_PESO_BRUTO                DOUBLE PRECISION,
    NR_PESO_LIQUIDO              DOUBLE PRECISION,
    TP_IMPRIMIR                  VARCHAR(1),
    ID_ALIQUOTA                  INTEGER,
    NR_ETIQUETAS                 INTEGER,
    VL_IPI                       NUMERIC(15,2),
    NR_VALIDADE                  INTEGER,
    TP_VALIDADE                  VARCHAR(1),
    TP_VENDAS                    VARCHAR(1),
    TP_COMPRAS                   VARCHAR(1),
    TP_FABRICACAO                VARCHAR(1),
    TP_LOTE                      VARCHAR(1),
    TP_LOTE_AUTOMATICO           VARCHAR(1),
    CD_LOTE                      VARCHAR(10),
    TP_PRECO                     VARCHAR(1),
    ID_CONTA_DESPESA             INTEGER,
    TP_SERIE                     VARCHAR(1),
    TP_GARANTIA                  VARCHAR(1),
    NR_GARANTIA                  INTEGER,
    TP_COMPONENTES               VARCHAR(1),
    TP_ESTOQUE                   VARCHAR(1),
    NR_DECIMAIS                  INTEGER,
    TX_NORMA_TECNICA             VARCHAR(20),
    TX_TAMANHO                   VARCHAR(10),
    CD_CLASSIFICACAO_EXPORTACAO  VARCHAR(20),
    NR_FATOR_FABRICACAO          DOUBLE PRECISION,
    TX_UNIDADE_FABRICACAO        VARCHAR(6),
    TP_FATOR_FABRICACAO          VARCHAR(1),
    DT_CADASTRO                  DATE,
    TP_VITRINE                   VARCHAR(1),
    TP_SITE                      VARCHAR(1),
    ID_TAMANHO                   INTEGER,
    ID_COR                       INTEGER,
    ID_GRADE                     INTEGER,
    TP_BALANCA                   VARCHAR(1),
    CD_ATALHO                    VARCHAR(10),
    TX_DESCRICAO_INGLES          VARCHAR(100),
    TX_DESCRICAO_ESPANHOL        VARCHAR(100),
    CD_MODELO                    VARCHAR(20),
    ID_MODELO                    INTEGER,
    NR_FABRICACAO_QUANTIDADE     DOUBLE PRECISION,
    VL_FABRICACAO_PRODUTOS       NUMERIC(15,2),
    VL_FABRICACAO_SERVICOS       NUMERIC(15,2),
    VL_FABRICACAO_CUSTO          NUMERIC(15,2),
    -- Coluna de data apesar do prefixo: é assim que a família a criou.
    VL_COMISSAO                  DATE,
    VL_ICMS_COMPRA               NUMERIC(15,2),
    VL_ICMS_VENDA                NUMERIC(15,2),
    VL_IPI_COMPRA                NUMERIC(15,2),
    TP_TABELA                    VARCHAR(1),
    TX_PROCESSO_VERSAO           VARCHAR(10),
    ID_TIPO                      INTEGER,
    TP_ICMS_ISENTO               VARCHAR(1),
    CD_CSOSN                     VARCHAR(10),
    PR_PERDA_COMPRIMENTO         NUMERIC(9,2),
    NR_PERDA_LARGURA             DOUBLE PRECISION,
    VL_FABRICACAO_MEDIO          NUMERIC(15,2),
    VL_FABRICACAO_MINIMO         NUMERIC(15,2),
    VL_FABRICACAO_MAXIMO         NUMERIC(15,2),
    VL_FABRICACAO_UNITARIO       NUMERIC(15,2),
    DT_PROMOCAO                  DATE,
    VL_PROMOCAO                  NUMERIC(15,2),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CD_CEST                      VARCHAR(20),
    CD_CST                       VARCHAR(10),
    TP_GRADE                     VARCHAR(1),
    CD_GRADE                     VARCHAR(20),
    CONSTRAINT PK_DVO_PRODUTOS PRIMARY KEY (ID_PRODUTO)
);
CREATE INDEX IX_DVO_PRODUTOS_CODIGO ON DVO_PRODUTOS (CD_PRODUTO);
CREATE INDEX IX_DVO_PRODUTOS_DESCRICAO ON DVO_PRODUTOS (TX_DESCRICAO);
-- A lista de produtos é lida do fim e para trás.
CREATE DESCENDING INDEX IX_DVO_PRODUTOS_DESCRICAO_D ON DVO_PRODUTOS (TX_DESCRICAO);
CREATE DESCENDING INDEX IX_DVO_PRODUTOS_CODIGO_D ON DVO_PRODUTOS (CD_PRODUTO);
-- A procura que não distingue maiúsculas é respondida pelo servidor.
CREATE INDEX IX_DVO_PRODUTOS_DESCRICAO_U ON DVO_PRODUTOS COMPUTED BY (UPPER(TX_DESCRICAO));
CREATE INDEX IX_DVO_PRODUTOS_EAN ON DVO_PRODUTOS (CD_EAN);
-- A importação da NF-e procura o produto pelo código do fornecedor, inteiro (cProd: até 60).
CREATE INDEX IX_DVO_PRODUTOS_FABRICANTE ON DVO_PRODUTOS (CD_PRODUTO_FABRICANTE);
CREATE INDEX IX_DVO_PRODUTOS_TIPO ON DVO_PRODUTOS (ID_TIPO, TP_SITUACAO);
CREATE INDEX IX_DVO_PRODUTOS_CLASSE ON DVO_PRODUTOS (ID_CLASSE, ID_GRUPO);

CREATE TABLE DVO_PRODUTOS_ESTOQUES (
    ID_ITEM                      INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    ID_ESTOQUE                   INTEGER NOT NULL,
    TX_ENDERECAMENTO             VARCHAR(20),
    NR_ESTOQUE_MAXIMO            DOUBLE PRECISION,
    NR_ESTOQUE_PEDIDO            DOUBLE PRECISION,
    NR_ESTOQUE_MINIMO            DOUBLE PRECISION,
    TP_REGULADOR                 VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_ESTOQUES PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_PROD_ESTOQUES_PRODUTO ON DVO_PRODUTOS_ESTOQUES (ID_PRODUTO, ID_ESTOQUE);

-- Uma linha por produto e fornecedor: o último preço pago a ele.
CREATE TABLE DVO_PRODUTOS_FORNECEDORES (
    ID_PRODUTO                   INTEGER NOT NULL,
    ID_FORNECEDOR                INTEGER NOT NULL,
    CD_PRODUTO_FORNECEDOR        VARCHAR(20),
    DT_COMPRA                    DATE,
    VL_COMPRA                    NUMERIC(15,4),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_FORNECEDORES PRIMARY KEY (ID_PRODUTO, ID_FORNECEDOR)
);
CREATE INDEX IX_DVO_PROD_FORN_FORNECEDOR ON DVO_PRODUTOS_FORNECEDORES (ID_FORNECEDOR);
CREATE INDEX IX_DVO_PROD_FORN_CODIGO ON DVO_PRODUTOS_FORNECEDORES (CD_PRODUTO_FORNECEDOR);

-- Só o nome do arquivo: a imagem fica na pasta de produtos.
CREATE TABLE DVO_PRODUTOS_FOTOS (
    ID_FOTO                      INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    NR_SEQUENCIA                 INTEGER,
    TX_IMAGEM                    VARCHAR(60),
    TX_DESCRICAO                 VARCHAR(60),
    TP_PRINCIPAL                 VARCHAR(1),
    TP_SITE                      VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_FOTOS PRIMARY KEY (ID_FOTO)
);
CREATE INDEX IX_DVO_PROD_FOTOS_PRODUTO ON DVO_PRODUTOS_FOTOS (ID_PRODUTO);

CREATE TABLE DVO_PRODUTOS_LOTES (
    ID_LOTE                      INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    CD_LOTE                      VARCHAR(10),
    DT_ENTRADA                   DATE,
    DT_FABRICACAO                DATE,
    TX_VALIDADE                  VARCHAR(20),
    NR_TOTAL_FABRICADO           DOUBLE PRECISION,
    NR_ESTOQUE_ATUAL             DOUBLE PRECISION,
    NR_ESTOQUE_RESERVADO         DOUBLE PRECISION,
    TP_IMPRIMIR                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_LOTES PRIMARY KEY (ID_LOTE)
);
CREATE INDEX IX_DVO_PROD_LOTES_PRODUTO ON DVO_PRODUTOS_LOTES (ID_PRODUTO, CD_LOTE);

CREATE TABLE DVO_PRODUTOS_SERIES (
    ID_SERIE                     INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    CD_SERIE                     VARCHAR(20),
    ID_LOTE                      INTEGER NOT NULL,
    ID_COMPRA                    INTEGER,
    ID_VENDA                     INTEGER,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_SERIES PRIMARY KEY (ID_SERIE)
);
CREATE INDEX IX_DVO_PROD_SERIES_LOTE ON DVO_PRODUTOS_SERIES (ID_PRODUTO, ID_LOTE);

CREATE TABLE DVO_PRODUTOS_COMPONENTES (
    ID_ITEM                      INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    ID_COMPONENTE                INTEGER NOT NULL,
    NR_ITEM                      INTEGER,
    NR_QUANTIDADE                DOUBLE PRECISION,
    TX_UNIDADE                   VARCHAR(6),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_COMPONENTES PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_PROD_COMP_PRODUTO ON DVO_PRODUTOS_COMPONENTES (ID_PRODUTO);
CREATE INDEX IX_DVO_PROD_COMP_COMPONENTE ON DVO_PRODUTOS_COMPONENTES (ID_COMPONENTE);

-- Preços por faixa de quantidade.
CREATE TABLE DVO_PRODUTOS_PRECOS (
    ID_PRECO                     INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    NR_MINIMO                    DOUBLE PRECISION,
    NR_MAXIMO                    DOUBLE PRECISION,
    PR_MARGEM_A                  NUMERIC(9,2),
    VL_VENDA_A                   NUMERIC(15,2),
    PR_MARGEM_B                  NUMERIC(9,2),
    VL_VENDA_B                   NUMERIC(15,2),
    PR_MARGEM_C                  NUMERIC(9,2),
    VL_VENDA_C                   NUMERIC(15,2),
    PR_MARGEM_D                  NUMERIC(9,2),
    VL_VENDA_D                   NUMERIC(15,2),
    PR_MARGEM_E                  NUMERIC(9,2),
    VL_VENDA_E                   NUMERIC(15,2),
    PR_MARGEM_F                  NUMERIC(9,2),
    VL_VENDA_F                   NUMERIC(15,2),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_PRECOS PRIMARY KEY (ID_PRECO)
);
CREATE INDEX IX_DVO_PROD_PRECOS_PRODUTO ON DVO_PRODUTOS_PRECOS (ID_PRODUTO);

CREATE TABLE DVO_PRODUTOS_FORMATOS (
    ID_FORMATO                   INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    NR_QUANTIDADE                INTEGER,
    NR_LARGURA                   DOUBLE PRECISION,
    NR_COMPRIMENTO               DOUBLE PRECISION,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_FORMATOS PRIMARY KEY (ID_FORMATO)
);
CREATE INDEX IX_DVO_PROD_FORMATOS_PRODUTO ON DVO_PRODUTOS_FORMATOS (ID_PRODUTO);

CREATE TABLE DVO_PRODUTOS_APLICACOES (
    ID_APLICACAO                 INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    TX_DESCRICAO                 VARCHAR(40),
    PR_CALCULO                   NUMERIC(9,2),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_APLICACOES PRIMARY KEY (ID_APLICACAO)
);
CREATE INDEX IX_DVO_PROD_APLIC_PRODUTO ON DVO_PRODUTOS_APLICACOES (ID_PRODUTO);

-- Códigos de barras adicionais do produto.
CREATE TABLE DVO_PRODUTOS_EAN (
    ID_ITEM                      INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    CD_EAN                       VARCHAR(20),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PRODUTOS_EAN PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_PROD_EAN_PRODUTO ON DVO_PRODUTOS_EAN (ID_PRODUTO);
CREATE INDEX IX_DVO_PROD_EAN_CODIGO ON DVO_PRODUTOS_EAN (CD_EAN);

/* ----------------------------------------------------------- configuração */

-- Uma única linha, muitas colunas servem a outros módulos da família.
CREATE TABLE DVO_CONFIGURACAO (
    ID_CONFIGURACAO              INTEGER NOT NULL,
    TX_TABELA_A                  VARCHAR(40),
    TX_TABELA_B                  VARCHAR(40),
    TX_TABELA_C                  VARCHAR(40),
    TX_TABELA_D                  VARCHAR(40),
    TX_TABELA_E                  VARCHAR(40),
    TX_TABELA_F                  VARCHAR(40),
    ID_FUNCAO_VENDEDOR           INTEGER,
    ID_ESTOQUE_VENDA             INTEGER,
    ID_ESTOQUE_COMPRA            INTEGER,
    ID_COMISSAO                  INTEGER,
    TP_APLICACAO                 VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    TP_CALCULO_PRECO             VARCHAR(1),
    TP_ARREDONDAMENTO            VARCHAR(1),
    NR_LINHAS_PEDIDO             INTEGER,
    NR_LINHAS_VENDA              INTEGER,
    TP_ESTOQUE_PERGUNTA          VARCHAR(1),
    TP_ESTOQUE_NEGATIVO          VARCHAR(1),
    TP_ESTOQUE_ZERADO            VARCHAR(1),
    TP_LOTE_PERGUNTA             VARCHAR(1),
    TP_LOTE_NEGATIVO             VARCHAR(1),
    TP_LOTE_ZERADO               VARCHAR(1),
    TP_COMPRAS_LOTE              VARCHAR(1),
    TP_VENDAS_SIMPLES            VARCHAR(1),
    TP_VENDAS_COMPLETA           VARCHAR(1),
    TP_VENDAS_LOTE               VARCHAR(1),
    ID_ESTOQUE_PEDIDO            INTEGER,
    ID_CONTA_CREDITO             INTEGER,
    ID_CONTA_RECEITA             INTEGER,
    ID_CONTA_DEBITO              INTEGER,
    ID_FORMA_LIMITE              INTEGER,
    TP_ORDEM_PRODUTOS            VARCHAR(1),
    TP_FILTRO_PRODUTOS           VARCHAR(1),
    PR_IPI_VENDA                 NUMERIC(9,2),
    TX_PORTA_MATRICIAL           VARCHAR(10),
    NR_LINHAS_CORTE              INTEGER,
    NR_CRIPTOGRAFIA              INTEGER,
    TP_PEDIDOS_RECEBIMENTOS      VARCHAR(1),
    TP_VENDAS_RECEBIMENTOS       VARCHAR(1),
    ID_CENTROCUSTO               INTEGER,
    ID_TIPODOCUMENTO             INTEGER,
    TP_MOVIMENTO                 VARCHAR(1),
    TP_PEDIDOS_AGRUPAR           VARCHAR(1),
    TP_VENDAS_AGRUPAR            VARCHAR(1),
    TX_NFE_CERTIFICADO           VARCHAR(60),
    TX_NFE_ESTADO                VARCHAR(2),
    TP_NFE_AMBIENTE              VARCHAR(1),
    TP_NFE_TABELA                VARCHAR(1),
    TP_NFE_CRT                   VARCHAR(1),
    TX_NFE_MENSAGEM_1            VARCHAR(255),
    TX_NFE_MENSAGEM_2            VARCHAR(255),
    TP_NFE_SIMPLES               VARCHAR(1),
    TP_NFE_ISENTO                VARCHAR(1),
    TP_PEDIDOS_HISTORICO         VARCHAR(1),
    PR_ICMS_CREDITO              NUMERIC(9,2),
    PR_ICMS_VENDA                NUMERIC(9,2),
    TX_ESPECIE                   VARCHAR(10),
    NR_QUANTIDADE_VOLUME         INTEGER,
    NR_DIGITOS_LOTE              INTEGER,
    TP_NUMERO_BOLETOS            VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    TP_NFE_TRIBUTOS              VARCHAR(1),
    NR_NFE_TRIBUTOS              DOUBLE PRECISION,
    CD_CSOSN                     VARCHAR(10),
    CD_IPI                       VARCHAR(10),
    CD_PIS                       VARCHAR(10),
    CD_COFINS                    VARCHAR(10),
    TP_MULTI_EMPRESA             VARCHAR(1),
    CONSTRAINT PK_DVO_CONFIGURACAO PRIMARY KEY (ID_CONFIGURACAO)
);

/* ------------------------------------------------------- tabelas básicas */

CREATE TABLE DVO_CLASSES (
    ID_CLASSE                    INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(40),
    CD_CLASSE                    VARCHAR(10),
    TP_SITE                      VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_CLASSES PRIMARY KEY (ID_CLASSE)
);
CREATE INDEX IX_DVO_CLASSES_DESCRICAO ON DVO_CLASSES (TX_DESCRICAO);

CREATE TABLE DVO_GRUPOS (
    ID_GRUPO                     INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(40),
    ID_CLASSE                    INTEGER,
    CD_GRUPO                     VARCHAR(10),
    TP_SITE                      VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_GRUPOS PRIMARY KEY (ID_GRUPO)
);
CREATE INDEX IX_DVO_GRUPOS_CLASSE ON DVO_GRUPOS (ID_CLASSE);
CREATE INDEX IX_DVO_GRUPOS_DESCRICAO ON DVO_GRUPOS (TX_DESCRICAO);

CREATE TABLE DVO_UNIDADES (
    ID_UNIDADE                   INTEGER NOT NULL,
    TX_UNIDADE                   VARCHAR(6),
    NR_DECIMAIS                  INTEGER,
    TX_DESCRICAO                 VARCHAR(40),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_UNIDADES PRIMARY KEY (ID_UNIDADE)
);

-- Almoxarifados.
CREATE TABLE DVO_ESTOQUES (
    ID_ESTOQUE                   INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(40),
    ID_CENTROCUSTO               INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_PADRAO                    VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ESTOQUES PRIMARY KEY (ID_ESTOQUE)
);

CREATE TABLE DVO_CFOP (
    ID_CFOP                      INTEGER NOT NULL,
    TX_TITULO                    VARCHAR(100),
    CD_CFOP                      VARCHAR(20),
    TL_DESCRICAO                 BLOB SUB_TYPE 1,
    TP_ICMS                      VARCHAR(1),
    TP_IPI                       VARCHAR(1),
    TP_NF                        VARCHAR(1),
    TP_COMISSAO                  VARCHAR(1),
    TP_VENDA                     VARCHAR(1),
    TP_IMPORTACAO                VARCHAR(1),
    TP_EXPORTACAO                VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_CFOP PRIMARY KEY (ID_CFOP)
);
CREATE INDEX IX_DVO_CFOP_CODIGO ON DVO_CFOP (CD_CFOP);

CREATE TABLE DVO_FABRICANTES (
    ID_FABRICANTE                INTEGER NOT NULL,
    CD_FABRICANTE                VARCHAR(10),
    TX_NOME                      VARCHAR(40),
    PR_REPRESENTANTE             NUMERIC(9,2),
    TP_SITUACAO                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_FABRICANTES PRIMARY KEY (ID_FABRICANTE)
);

CREATE TABLE DVO_TRANSPORTADORAS (
    ID_TRANSPORTADORA            INTEGER NOT NULL,
    TX_NOME                      VARCHAR(60),
    TX_FANTASIA                  VARCHAR(60),
    CD_TRANSPORTADORA            VARCHAR(10),
    TP_SITUACAO                  VARCHAR(1),
    TP_TRANSPORTADORA            VARCHAR(1),
    TX_ENDERECO                  VARCHAR(60),
    TX_BAIRRO                    VARCHAR(60),
    TX_CIDADE                    VARCHAR(60),
    TX_ESTADO                    VARCHAR(2),
    TX_CEP                       VARCHAR(9),
    TX_TELEFONES                 VARCHAR(40),
    TX_EMAIL                     VARCHAR(40),
    TX_SITE                      VARCHAR(40),
    TX_CNPJ                      VARCHAR(18),
    TX_IE                        VARCHAR(15),
    TX_CPF                       VARCHAR(14),
    TX_CI                        VARCHAR(60),
    TX_PLACA                     VARCHAR(8),
    TX_PLACA_ESTADO              VARCHAR(2),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_TRANSPORTADORAS PRIMARY KEY (ID_TRANSPORTADORA)
);
CREATE INDEX IX_DVO_TRANSPORTADORAS_NOME ON DVO_TRANSPORTADORAS (TX_NOME);
-- A importação da NF-e procura a transportadora pelo CNPJ.
CREATE INDEX IX_DVO_TRANSPORTADORAS_CNPJ ON DVO_TRANSPORTADORAS (TX_CNPJ);

CREATE TABLE DVO_TRANSPORTADORAS_CONTATOS (
    ID_CONTATO                   INTEGER NOT NULL,
    ID_TRANSPORTADORA            INTEGER,
    TX_NOME                      VARCHAR(60),
    TX_SETOR                     VARCHAR(40),
    TX_COMERCIAL                 VARCHAR(40),
    TX_CELULAR                   VARCHAR(40),
    TX_EMAIL                     VARCHAR(40),
    DT_NASCIMENTO                DATE,
    TP_IMPRESSAO                 VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_TRANSPORTADORAS_CONTATOS PRIMARY KEY (ID_CONTATO)
);
CREATE INDEX IX_DVO_TRANSP_CONT_TRANSP ON DVO_TRANSPORTADORAS_CONTATOS (ID_TRANSPORTADORA);

CREATE TABLE DVO_APLICACOES (
    ID_APLICACAO                 INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(40),
    TP_SITUACAO                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_APLICACOES PRIMARY KEY (ID_APLICACAO)
);

-- Tipos de produto (Revenda, Fabricado, ...), semeados pelo programa.
CREATE TABLE DVO_TIPOS (
    ID_TIPO                      INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(60),
    TP_VENDA                     VARCHAR(1),
    TP_COMPRA                    VARCHAR(1),
    TP_SERVICO                   VARCHAR(1),
    TP_FABRICACAO                VARCHAR(1),
    TP_COMPONENTE                VARCHAR(1),
    TP_IMOBILIZADO               VARCHAR(1),
    TP_SITUACAO                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_TIPOS PRIMARY KEY (ID_TIPO)
);

-- Grade de até dez tamanhos.
CREATE TABLE DVO_TAMANHOS (
    ID_TAMANHO                   INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(60),
    CD_TAMANHO_01                VARCHAR(10),
    CD_TAMANHO_02                VARCHAR(10),
    CD_TAMANHO_03                VARCHAR(10),
    CD_TAMANHO_04                VARCHAR(10),
    CD_TAMANHO_05                VARCHAR(10),
    CD_TAMANHO_06                VARCHAR(10),
    CD_TAMANHO_07                VARCHAR(10),
    CD_TAMANHO_08                VARCHAR(10),
    CD_TAMANHO_09                VARCHAR(10),
    CD_TAMANHO_10                VARCHAR(10),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_TAMANHOS PRIMARY KEY (ID_TAMANHO)
);

CREATE TABLE DVO_ALIQUOTAS (
    ID_ALIQUOTA                  INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(60),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ALIQUOTAS PRIMARY KEY (ID_ALIQUOTA)
);

CREATE TABLE DVO_COMISSOES (
    ID_COMISSAO                  INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(40),
    PR_COMISSAO_A                NUMERIC(9,2),
    PR_COMISSAO_B                NUMERIC(9,2),
    PR_COMISSAO_C                NUMERIC(9,2),
    PR_COMISSAO_D                NUMERIC(9,2),
    PR_COMISSAO_E                NUMERIC(9,2),
    PR_COMISSAO_F                NUMERIC(9,2),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_COMISSOES PRIMARY KEY (ID_COMISSAO)
);

-- Históricos padrão.
CREATE TABLE DVO_HISTORICO (
    ID_HISTORICO                 INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(60),
    TP_SITUACAO                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_HISTORICO PRIMARY KEY (ID_HISTORICO)
);

/* --------------------------------------------------- documentos de compra */

CREATE TABLE DVO_REQUISICOES (
    ID_REQUISICAO                INTEGER NOT NULL,
    CD_REQUISICAO                VARCHAR(10),
    TP_REQUISICAO                VARCHAR(1),
    CD_DOCUMENTO                 VARCHAR(10),
    ID_ESTOQUE                   INTEGER,
    ID_CENTROCUSTO               INTEGER,
    DT_REQUISICAO                DATE,
    NR_PRAZO                     INTEGER,
    DT_ENTREGA                   DATE,
    TP_SITUACAO                  VARCHAR(1),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    TX_SOLICITANTE               VARCHAR(100),
    TX_APLICACAO                 VARCHAR(100),
    TL_OBSERVACAO                BLOB SUB_TYPE 1,
    TP_SELECIONADO               VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_REQUISICOES PRIMARY KEY (ID_REQUISICAO)
);
CREATE INDEX IX_DVO_REQUISICOES_CODIGO ON DVO_REQUISICOES (CD_REQUISICAO);
CREATE INDEX IX_DVO_REQUISICOES_DATA ON DVO_REQUISICOES (DT_REQUISICAO);

-- A descrição do produto vem da junção com DVO_PRODUTOS, não daqui.
CREATE TABLE DVO_REQUISICOES_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_REQUISICAO                INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    NR_COMPRADO                  DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    TX_OBSERVACAO                VARCHAR(60),
    ID_APLICACAO                 INTEGER,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_REQUISICOES_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_REQ_PROD_REQUISICAO ON DVO_REQUISICOES_PRODUTOS (ID_REQUISICAO);
CREATE INDEX IX_DVO_REQ_PROD_PRODUTO ON DVO_REQUISICOES_PRODUTOS (ID_PRODUTO);

-- Uma cotação por fornecedor para uma requisição.
CREATE TABLE DVO_COTACOES (
    CD_COTACAO                   VARCHAR(10),
    ID_COTACAO                   INTEGER NOT NULL,
    TP_COTACAO                   VARCHAR(1),
    ID_REQUISICAO                INTEGER,
    DT_COTACAO                   DATE,
    NR_PRAZO                     INTEGER,
    DT_ENTREGA                   DATE,
    TP_SITUACAO                  VARCHAR(1),
    ID_CENTROCUSTO               INTEGER,
    ID_ESTOQUE                   INTEGER,
    ID_FORNECEDOR                INTEGER,
    TX_CONTATO                   VARCHAR(40),
    VL_SUBTOTAL                  NUMERIC(15,4),
    ID_TRANSPORTADORA            INTEGER,
    VL_FRETE                     NUMERIC(15,2),
    TP_FRETE                     VARCHAR(1),
    TP_TRANSPORTE                VARCHAR(1),
    PR_DESCONTO                  NUMERIC(9,2),
    VL_DESCONTO                  NUMERIC(15,4),
    VL_IPI                       NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    ID_PRAZOPAGAMENTO            INTEGER,
    ID_FORMAPAGAMENTO            INTEGER,
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    TP_SELECIONADO               VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_COTACOES PRIMARY KEY (ID_COTACAO)
);
CREATE INDEX IX_DVO_COTACOES_CODIGO ON DVO_COTACOES (CD_COTACAO);
CREATE INDEX IX_DVO_COTACOES_DATA ON DVO_COTACOES (DT_COTACAO);
CREATE INDEX IX_DVO_COTACOES_REQUISICAO ON DVO_COTACOES (ID_REQUISICAO);
CREATE INDEX IX_DVO_COTACOES_FORNECEDOR ON DVO_COTACOES (ID_FORNECEDOR);

CREATE TABLE DVO_COTACOES_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_COTACAO                   INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    PR_DESCONTO                  NUMERIC(9,2),
    PR_IPI                       NUMERIC(9,2),
    VL_TOTAL                     NUMERIC(15,4),
    TP_SITUACAO                  VARCHAR(1),
    -- 'S' ou 'N', gravado pelo mapa de preços.
    TP_APROVADO                  VARCHAR(18),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_COTACOES_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_COT_PROD_COTACAO ON DVO_COTACOES_PRODUTOS (ID_COTACAO);
CREATE INDEX IX_DVO_COT_PROD_PRODUTO ON DVO_COTACOES_PRODUTOS (ID_PRODUTO);

CREATE TABLE DVO_ORDENSCOMPRA (
    CD_ORDEMCOMPRA               VARCHAR(10),
    ID_ORDEMCOMPRA               INTEGER NOT NULL,
    ID_REQUISICAO                INTEGER,
    ID_COTACAO                   INTEGER,
    DT_ORDEMCOMPRA               DATE,
    NR_PRAZO                     INTEGER,
    DT_ENTREGA                   DATE,
    TX_HORARIO                   VARCHAR(40),
    TP_SITUACAO                  VARCHAR(1),
    ID_CENTROCUSTO               INTEGER,
    ID_ESTOQUE                   INTEGER,
    ID_CONTA_DESPESA             INTEGER,
    ID_FORNECEDOR                INTEGER,
    TX_CONTATO                   VARCHAR(40),
    ID_TIPODOCUMENTO             INTEGER,
    VL_IPI                       NUMERIC(15,4),
    VL_SUBTOTAL                  NUMERIC(15,4),
    PR_DESCONTO                  NUMERIC(9,2),
    VL_DESCONTO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    ID_TRANSPORTADORA            INTEGER,
    VL_FRETE                     NUMERIC(15,2),
    TP_FRETE                     VARCHAR(1),
    TP_TRANSPORTE                VARCHAR(1),
    ID_PRAZOPAGAMENTO            INTEGER,
    ID_FORMAPAGAMENTO            INTEGER,
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    TP_ORDEMCOMPRA               VARCHAR(1),
    TP_SELECIONADO               VARCHAR(1),
    TP_CARGA                     VARCHAR(1),
    TP_DESCARGA                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ORDENSCOMPRA PRIMARY KEY (ID_ORDEMCOMPRA)
);
CREATE INDEX IX_DVO_ORDENSCOMPRA_CODIGO ON DVO_ORDENSCOMPRA (CD_ORDEMCOMPRA);
CREATE INDEX IX_DVO_ORDENSCOMPRA_DATA ON DVO_ORDENSCOMPRA (DT_ORDEMCOMPRA);
CREATE INDEX IX_DVO_ORDENSCOMPRA_FORNECEDOR ON DVO_ORDENSCOMPRA (ID_FORNECEDOR, TP_SITUACAO);
CREATE INDEX IX_DVO_ORDENSCOMPRA_REQUISICAO ON DVO_ORDENSCOMPRA (ID_REQUISICAO);
CREATE INDEX IX_DVO_ORDENSCOMPRA_COTACAO ON DVO_ORDENSCOMPRA (ID_COTACAO);
CREATE INDEX IX_DVO_ORDENSCOMPRA_CCUSTO ON DVO_ORDENSCOMPRA (ID_CENTROCUSTO);

-- ID_COMPRA: a nota que recebeu o item (0 ou vazio enquanto pendente).
CREATE TABLE DVO_ORDENSCOMPRA_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_ORDEMCOMPRA               INTEGER,
    ID_COMPRA                    INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    PR_DESCONTO                  NUMERIC(9,2),
    PR_IPI                       NUMERIC(9,2),
    VL_TOTAL                     NUMERIC(15,4),
    NR_ENTREGUE                  DOUBLE PRECISION,
    NR_PESO                      DOUBLE PRECISION,
    TP_ESTOQUE                   VARCHAR(1),
    ID_APLICACAO                 INTEGER,
    TX_OBSERVACAO                VARCHAR(40),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ORDENSCOMPRA_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_OC_PROD_ORDEMCOMPRA ON DVO_ORDENSCOMPRA_PRODUTOS (ID_ORDEMCOMPRA);
CREATE INDEX IX_DVO_OC_PROD_PRODUTO ON DVO_ORDENSCOMPRA_PRODUTOS (ID_PRODUTO);
CREATE INDEX IX_DVO_OC_PROD_COMPRA ON DVO_ORDENSCOMPRA_PRODUTOS (ID_COMPRA);

-- Notas de compra: digitadas, faturadas de ordens ou importadas da NF-e.
-- VL_OUTROS: o que o total da NF-e traz além de produtos, frete, seguro, desconto, ST e IPI
-- (outras despesas, II, IPI devolvido, ICMS desonerado, FCP-ST); o de cada item no item.
-- DT_CONFIRMACAO: quando a nota foi confirmada pela primeira vez (hora do servidor); entre notas
-- da mesma data, a confirmada por último dá o custo dos produtos.
CREATE TABLE DVO_COMPRAS (
    CD_DOCUMENTO                 VARCHAR(10),
    CD_COMPRA                    VARCHAR(10),
    ID_COMPRA                    INTEGER NOT NULL,
    TP_COMPRA                    VARCHAR(1),
    ID_ORDEMCOMPRA               INTEGER,
    DT_COMPRA                    DATE,
    DT_LANCAMENTO                DATE,
    TP_SITUACAO                  VARCHAR(1),
    ID_CENTROCUSTO               INTEGER,
    ID_CFOP                      INTEGER,
    ID_FORNECEDOR                INTEGER,
    TX_CONTATO                   VARCHAR(40),
    ID_ESTOQUE                   INTEGER,
    ID_CONTA_DESPESA             INTEGER,
    ID_TIPODOCUMENTO             INTEGER,
    VL_BASE_CALCULO              NUMERIC(15,4),
    VL_ICMS                      NUMERIC(15,4),
    VL_BASE_SUBSTITUICAO         NUMERIC(15,2),
    VL_ICMS_SUBSTITUICAO         NUMERIC(15,2),
    VL_IPI                       NUMERIC(9,2),
    VL_SUBTOTAL                  NUMERIC(15,4),
    PR_DESCONTO                  NUMERIC(9,2),
    VL_DESCONTO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    ID_TRANSPORTADORA            INTEGER,
    VL_FRETE                     NUMERIC(15,2),
    VL_SEGURO                    NUMERIC(15,2),
    TP_IPI                       VARCHAR(1),
    TP_FRETE                     VARCHAR(1),
    TP_TRANSPORTE                VARCHAR(1),
    NR_PESO_BRUTO                DOUBLE PRECISION,
    NR_PESO_LIQUIDO              DOUBLE PRECISION,
    TP_RATEIO                    VARCHAR(1),
    ID_FORMAPAGAMENTO            INTEGER,
    ID_PRAZOPAGAMENTO            INTEGER,
    TP_EXPORTADO                 VARCHAR(1),
    DT_EXPORTACAO                DATE,
    TP_ATUALIZACAO               VARCHAR(1),
    TP_SELECIONADO               VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CD_NFE_CHAVE                 VARCHAR(60),
    TP_NFE                       VARCHAR(1),
    VL_OUTROS                    NUMERIC(15,4),
    DT_CONFIRMACAO               DATE,
    CONSTRAINT PK_DVO_COMPRAS PRIMARY KEY (ID_COMPRA)
);
-- A chave de acesso impede importar a mesma NF-e duas vezes.
CREATE INDEX IX_DVO_COMPRAS_NFE_CHAVE ON DVO_COMPRAS (CD_NFE_CHAVE);
CREATE INDEX IX_DVO_COMPRAS_DOCUMENTO ON DVO_COMPRAS (CD_DOCUMENTO);
CREATE INDEX IX_DVO_COMPRAS_DATA ON DVO_COMPRAS (DT_COMPRA);
CREATE INDEX IX_DVO_COMPRAS_LANCAMENTO ON DVO_COMPRAS (DT_LANCAMENTO);
CREATE INDEX IX_DVO_COMPRAS_FORNECEDOR ON DVO_COMPRAS (ID_FORNECEDOR);
CREATE INDEX IX_DVO_COMPRAS_ORDEMCOMPRA ON DVO_COMPRAS (ID_ORDEMCOMPRA);
CREATE INDEX IX_DVO_COMPRAS_ESTOQUE ON DVO_COMPRAS (ID_ESTOQUE, DT_LANCAMENTO);

-- ID_ORDEMCOMPRA/ID_ORDEMCOMPRA_ITEM: o item de ordem que esta linha entrega.
CREATE TABLE DVO_COMPRAS_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_COMPRA                    INTEGER,
    ID_PRODUTO                   INTEGER,
    CD_CLASSIFICACAO_FISCAL      VARCHAR(20),
    CD_SITUACAO_TRIBUTARIA       VARCHAR(10),
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    NR_CONTAGEM                  DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    PR_DESCONTO                  NUMERIC(9,2),
    PR_IPI                       NUMERIC(9,2),
    PR_ICMS                      NUMERIC(9,2),
    VL_TOTAL                     NUMERIC(15,4),
    NR_PESO                      DOUBLE PRECISION,
    CD_LOTE                      VARCHAR(10),
    CD_CFOP                      VARCHAR(10),
    CD_SERIE                     VARCHAR(20),
    ID_ORDEMCOMPRA               INTEGER,
    ID_ORDEMCOMPRA_ITEM          INTEGER,
    ID_APLICACAO                 INTEGER,
    TX_OBSERVACAO                VARCHAR(40),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    VL_OUTROS                    NUMERIC(15,4),
    CONSTRAINT PK_DVO_COMPRAS_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_COMPRAS_PROD_COMPRA ON DVO_COMPRAS_PRODUTOS (ID_COMPRA);
-- Saldo de estoque: entradas de um produto, opcionalmente de um lote.
CREATE INDEX IX_DVO_COMPRAS_PROD_PRODUTO ON DVO_COMPRAS_PRODUTOS (ID_PRODUTO, CD_LOTE);
CREATE INDEX IX_DVO_COMPRAS_PROD_ORDEM ON DVO_COMPRAS_PRODUTOS (ID_ORDEMCOMPRA);

-- Devoluções de mercadoria a fornecedores, não movem o saldo.
CREATE TABLE DVO_RETORNO (
    ID_RETORNO                   INTEGER NOT NULL,
    DT_RETORNO                   DATE,
    CD_RETORNO                   VARCHAR(10),
    CD_DOCUMENTO                 VARCHAR(10),
    ID_COMPRA                    INTEGER,
    ID_FORNECEDOR                INTEGER,
    ID_ESTOQUE                   INTEGER,
    ID_CONTA_DESPESA             INTEGER,
    ID_TIPODOCUMENTO             INTEGER,
    VL_SUBTOTAL                  NUMERIC(15,4),
    PR_DESCONTO                  NUMERIC(9,2),
    VL_DESCONTO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    TP_SITUACAO                  VARCHAR(1),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_RETORNO PRIMARY KEY (ID_RETORNO)
);
CREATE INDEX IX_DVO_RETORNO_CODIGO ON DVO_RETORNO (CD_RETORNO);
CREATE INDEX IX_DVO_RETORNO_COMPRA ON DVO_RETORNO (ID_COMPRA);

CREATE TABLE DVO_RETORNO_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_RETORNO                   INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    PR_DESCONTO                  NUMERIC(9,3),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_RETORNO_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_RET_PROD_RETORNO ON DVO_RETORNO_PRODUTOS (ID_RETORNO);

/* ------------------------------------------- vendas e movimentos de estoque
   Escritas pelo módulo de vendas da família. Aqui ficam ao menos as colunas
   que o saldo de estoque lê e as que as regras do módulo de dados usam. */

-- Contagens: só as processadas ('P') servem de base ao saldo.
CREATE TABLE DVO_INVENTARIO (
    ID_INVENTARIO                INTEGER NOT NULL,
    CD_INVENTARIO                VARCHAR(10),
    DT_INVENTARIO                DATE,
    ID_ESTOQUE                   INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_INVENTARIO PRIMARY KEY (ID_INVENTARIO)
);
CREATE INDEX IX_DVO_INVENTARIO_ESTOQUE ON DVO_INVENTARIO (ID_ESTOQUE, DT_INVENTARIO);
-- Saldo de estoque: a data do último inventário processado de um estoque, lida do fim do índice.
CREATE DESCENDING INDEX IX_DVO_INVENTARIO_BASE ON DVO_INVENTARIO (ID_ESTOQUE, TP_SITUACAO, DT_INVENTARIO);

CREATE TABLE DVO_INVENTARIO_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_INVENTARIO                INTEGER,
    ID_PRODUTO                   INTEGER,
    CD_LOTE                      VARCHAR(10),
    TX_UNIDADE                   VARCHAR(6),
    NR_CONTAGEM                  DOUBLE PRECISION,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_INVENTARIO_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_INV_PROD_INVENTARIO ON DVO_INVENTARIO_PRODUTOS (ID_INVENTARIO);
CREATE INDEX IX_DVO_INV_PROD_PRODUTO ON DVO_INVENTARIO_PRODUTOS (ID_PRODUTO, CD_LOTE);

-- Séries fiscais das notas de venda, a primeira ("A-1") é semeada pelo programa.
CREATE TABLE DVO_SERIES (
    ID_SERIE                     INTEGER NOT NULL,
    CD_SERIE                     VARCHAR(10),
    TX_DESCRICAO                 VARCHAR(40),
    TP_SITUACAO                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_SERIES PRIMARY KEY (ID_SERIE)
);

CREATE TABLE DVO_VENDAS (
    ID_VENDA                     INTEGER NOT NULL,
    CD_VENDA                     VARCHAR(10),
    ID_SERIE                     INTEGER,
    DT_VENDA                     DATE,
    DT_CAIXA                     DATE,
    ID_ESTOQUE                   INTEGER,
    ID_CLIENTE                   INTEGER,
    ID_VENDEDOR                  INTEGER,
    ID_COMISSAO                  INTEGER,
    ID_FABRICANTE                INTEGER,
    ID_CONTA_CREDITO             INTEGER,
    ID_CONTA_RECEITA             INTEGER,
    ID_CENTROCUSTO               INTEGER,
    ID_FORMAPAGAMENTO            INTEGER,
    ID_TIPODOCUMENTO             INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_MOVIMENTO                 VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    PR_DESCONTO                  DOUBLE PRECISION,
    VL_DESCONTO                  NUMERIC(15,2),
    VL_SUBTOTAL                  NUMERIC(15,2),
    VL_TOTAL                     NUMERIC(15,2),
    PR_ICMS_CREDITO              NUMERIC(9,2),
    VL_ICMS_CREDITO              NUMERIC(15,2),
    TX_PEDIDOS                   VARCHAR(255),
    TL_MENSAGEM                  BLOB SUB_TYPE 1,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_VENDAS PRIMARY KEY (ID_VENDA)
);
CREATE INDEX IX_DVO_VENDAS_CODIGO ON DVO_VENDAS (CD_VENDA);
CREATE INDEX IX_DVO_VENDAS_DATA ON DVO_VENDAS (DT_VENDA, CD_VENDA);
CREATE INDEX IX_DVO_VENDAS_ESTOQUE ON DVO_VENDAS (ID_ESTOQUE, DT_VENDA);
CREATE INDEX IX_DVO_VENDAS_SERIE ON DVO_VENDAS (ID_SERIE);

-- TP_PRODUTO marca com 'E' as linhas de CFOP de entrada.
CREATE TABLE DVO_VENDAS_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_VENDA                     INTEGER,
    ID_PRODUTO                   INTEGER,
    ID_VENDEDOR                  INTEGER,
    ID_CFOP                      INTEGER,
    ID_PEDIDO                    INTEGER,
    ID_ORDEMSERVICO              INTEGER,
    ID_ORDEM                     INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    PR_DESCONTO                  DOUBLE PRECISION,
    VL_TOTAL                     NUMERIC(15,4),
    CD_LOTE                      VARCHAR(10),
    CD_SERIE                     VARCHAR(20),
    TP_PRODUTO                   VARCHAR(1),
    CD_CFOP                      VARCHAR(10),
    CD_SITUACAO_TRIBUTARIA       VARCHAR(10),
    CD_IPI                       VARCHAR(10),
    CD_PIS                       VARCHAR(10),
    CD_COFINS                    VARCHAR(10),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    -- Impostos da linha: TP_ 'P' alíquota x base, 'V' quantidade x valor por unidade.
    TP_IPI                       VARCHAR(1),
    PR_IPI                       NUMERIC(9,2),
    VL_BASE_IPI                  NUMERIC(15,2),
    VL_UNIDADE_IPI               NUMERIC(15,4),
    VL_IPI                       NUMERIC(15,2),
    TP_PIS                       VARCHAR(1),
    PR_PIS                       NUMERIC(9,2),
    VL_BASE_PIS                  NUMERIC(15,2),
    VL_UNIDADE_PIS               NUMERIC(15,4),
    VL_PIS                       NUMERIC(15,2),
    TP_COFINS                    VARCHAR(1),
    PR_COFINS                    NUMERIC(9,2),
    VL_BASE_COFINS               NUMERIC(15,2),
    VL_UNIDADE_COFINS            NUMERIC(15,4),
    VL_COFINS                    NUMERIC(15,2),
    PR_ICMS                      NUMERIC(9,2),
    VL_BASE_ICMS                 NUMERIC(15,2),
    VL_ICMS                      NUMERIC(15,2),
    CONSTRAINT PK_DVO_VENDAS_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_VENDAS_PROD_VENDA ON DVO_VENDAS_PRODUTOS (ID_VENDA);
CREATE INDEX IX_DVO_VENDAS_PROD_PRODUTO ON DVO_VENDAS_PRODUTOS (ID_PRODUTO, CD_LOTE);
CREATE INDEX IX_DVO_VENDAS_PROD_PEDIDO ON DVO_VENDAS_PRODUTOS (ID_PEDIDO);

-- Componentes vendidos com uma linha (ID_ITEM), a quantidade é por unidade da linha.
CREATE TABLE DVO_VENDAS_COMPONENTES (
    ID_ITEM_COMPONENTE           INTEGER NOT NULL,
    ID_ITEM                      INTEGER,
    ID_VENDA                     INTEGER,
    ID_COMPONENTE                INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    CD_LOTE                      VARCHAR(10),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_VENDAS_COMPONENTES PRIMARY KEY (ID_ITEM_COMPONENTE)
);
CREATE INDEX IX_DVO_VENDAS_COMP_ITEM ON DVO_VENDAS_COMPONENTES (ID_ITEM);
CREATE INDEX IX_DVO_VENDAS_COMP_COMPONENTE ON DVO_VENDAS_COMPONENTES (ID_COMPONENTE, CD_LOTE);

-- Pedidos de venda: não movem estoque.
CREATE TABLE DVO_PEDIDOS (
    ID_PEDIDO                    INTEGER NOT NULL,
    CD_PEDIDO                    VARCHAR(10),
    DT_PEDIDO                    DATE,
    ID_CLIENTE                   INTEGER,
    ID_VENDEDOR                  INTEGER,
    ID_ESTOQUE                   INTEGER,
    ID_COMISSAO                  INTEGER,
    ID_FABRICANTE                INTEGER,
    ID_CONTA_RECEITA             INTEGER,
    ID_FORMAPAGAMENTO            INTEGER,
    ID_TIPODOCUMENTO             INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    VL_TOTAL                     NUMERIC(15,2),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PEDIDOS PRIMARY KEY (ID_PEDIDO)
);
CREATE INDEX IX_DVO_PEDIDOS_CODIGO ON DVO_PEDIDOS (CD_PEDIDO);

-- ID_VENDA: a venda que faturou a linha (0 enquanto pendente).
CREATE TABLE DVO_PEDIDOS_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_PEDIDO                    INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    PR_DESCONTO                  DOUBLE PRECISION,
    VL_TOTAL                     NUMERIC(15,4),
    CD_LOTE                      VARCHAR(10),
    ID_VENDA                     INTEGER,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PEDIDOS_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_PED_PROD_PEDIDO ON DVO_PEDIDOS_PRODUTOS (ID_PEDIDO);
CREATE INDEX IX_DVO_PED_PROD_VENDA ON DVO_PEDIDOS_PRODUTOS (ID_VENDA);

CREATE TABLE DVO_PEDIDOS_COMPONENTES (
    ID_ITEM_COMPONENTE           INTEGER NOT NULL,
    ID_ITEM                      INTEGER,
    ID_PEDIDO                    INTEGER,
    ID_COMPONENTE                INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    CD_LOTE                      VARCHAR(10),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PEDIDOS_COMPONENTES PRIMARY KEY (ID_ITEM_COMPONENTE)
);
CREATE INDEX IX_DVO_PED_COMP_ITEM ON DVO_PEDIDOS_COMPONENTES (ID_ITEM);

-- Orçamentos de venda: não movem estoque.
CREATE TABLE DVO_ORCAMENTOS (
    ID_ORCAMENTO                 INTEGER NOT NULL,
    CD_ORCAMENTO                 VARCHAR(10),
    DT_ORCAMENTO                 DATE,
    ID_CLIENTE                   INTEGER,
    ID_VENDEDOR                  INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    VL_TOTAL                     NUMERIC(15,2),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ORCAMENTOS PRIMARY KEY (ID_ORCAMENTO)
);
CREATE INDEX IX_DVO_ORCAMENTOS_CODIGO ON DVO_ORCAMENTOS (CD_ORCAMENTO);

CREATE TABLE DVO_ORCAMENTOS_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_ORCAMENTO                 INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    VL_UNITARIO                  NUMERIC(15,4),
    PR_DESCONTO                  DOUBLE PRECISION,
    VL_TOTAL                     NUMERIC(15,4),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ORCAMENTOS_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_ORC_PROD_ORCAMENTO ON DVO_ORCAMENTOS_PRODUTOS (ID_ORCAMENTO);

CREATE TABLE DVO_ORCAMENTOS_COMPONENTES (
    ID_ITEM_COMPONENTE           INTEGER NOT NULL,
    ID_ITEM                      INTEGER,
    ID_ORCAMENTO                 INTEGER,
    ID_COMPONENTE                INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ORCAMENTOS_COMPONENTES PRIMARY KEY (ID_ITEM_COMPONENTE)
);
CREATE INDEX IX_DVO_ORC_COMP_ITEM ON DVO_ORCAMENTOS_COMPONENTES (ID_ITEM);

-- Sai de ID_ESTOQUE_SAIDA em DT_TRANSFERENCIA e entra em ID_ESTOQUE_ENTRADA em DT_ENTRADA.
CREATE TABLE DVO_TRANSFERENCIAS (
    ID_TRANSFERENCIA             INTEGER NOT NULL,
    CD_TRANSFERENCIA             VARCHAR(10),
    DT_TRANSFERENCIA             DATE,
    DT_ENTRADA                   DATE,
    ID_ESTOQUE_SAIDA             INTEGER,
    ID_ESTOQUE_ENTRADA           INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_TRANSFERENCIAS PRIMARY KEY (ID_TRANSFERENCIA)
);
CREATE INDEX IX_DVO_TRANSF_CODIGO ON DVO_TRANSFERENCIAS (CD_TRANSFERENCIA);
CREATE INDEX IX_DVO_TRANSF_SAIDA ON DVO_TRANSFERENCIAS (ID_ESTOQUE_SAIDA, DT_TRANSFERENCIA);
CREATE INDEX IX_DVO_TRANSF_ENTRADA ON DVO_TRANSFERENCIAS (ID_ESTOQUE_ENTRADA, DT_ENTRADA);

CREATE TABLE DVO_TRANSFERENCIAS_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_TRANSFERENCIA             INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    CD_LOTE                      VARCHAR(10),
    VL_UNITARIO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_TRANSFERENCIAS_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_TRANSF_PROD_TRANSF ON DVO_TRANSFERENCIAS_PRODUTOS (ID_TRANSFERENCIA);
CREATE INDEX IX_DVO_TRANSF_PROD_PRODUTO ON DVO_TRANSFERENCIAS_PRODUTOS (ID_PRODUTO, CD_LOTE);

CREATE TABLE DVO_ENTRADAS (
    ID_ENTRADA                   INTEGER NOT NULL,
    CD_ENTRADA                   VARCHAR(10),
    DT_ENTRADA                   DATE,
    ID_ESTOQUE                   INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ENTRADAS PRIMARY KEY (ID_ENTRADA)
);
CREATE INDEX IX_DVO_ENTRADAS_CODIGO ON DVO_ENTRADAS (CD_ENTRADA);
CREATE INDEX IX_DVO_ENTRADAS_ESTOQUE ON DVO_ENTRADAS (ID_ESTOQUE, DT_ENTRADA);

CREATE TABLE DVO_ENTRADAS_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_ENTRADA                   INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    CD_LOTE                      VARCHAR(10),
    VL_UNITARIO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ENTRADAS_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_ENT_PROD_ENTRADA ON DVO_ENTRADAS_PRODUTOS (ID_ENTRADA);
CREATE INDEX IX_DVO_ENT_PROD_PRODUTO ON DVO_ENTRADAS_PRODUTOS (ID_PRODUTO, CD_LOTE);

CREATE TABLE DVO_SAIDAS (
    ID_SAIDA                     INTEGER NOT NULL,
    CD_SAIDA                     VARCHAR(10),
    DT_SAIDA                     DATE,
    ID_ESTOQUE                   INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_SAIDAS PRIMARY KEY (ID_SAIDA)
);
CREATE INDEX IX_DVO_SAIDAS_CODIGO ON DVO_SAIDAS (CD_SAIDA);
CREATE INDEX IX_DVO_SAIDAS_ESTOQUE ON DVO_SAIDAS (ID_ESTOQUE, DT_SAIDA);

CREATE TABLE DVO_SAIDAS_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_SAIDA                     INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    CD_LOTE                      VARCHAR(10),
    VL_UNITARIO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_SAIDAS_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_SAI_PROD_SAIDA ON DVO_SAIDAS_PRODUTOS (ID_SAIDA);
CREATE INDEX IX_DVO_SAI_PROD_PRODUTO ON DVO_SAIDAS_PRODUTOS (ID_PRODUTO, CD_LOTE);

-- Devoluções de mercadoria vendida (voltam ao estoque).
CREATE TABLE DVO_DEVOLUCOES (
    ID_DEVOLUCAO                 INTEGER NOT NULL,
    CD_DEVOLUCAO                 VARCHAR(10),
    DT_DEVOLUCAO                 DATE,
    ID_ESTOQUE                   INTEGER,
    ID_CLIENTE                   INTEGER,
    ID_VENDA                     INTEGER,
    TP_SITUACAO                  VARCHAR(1),
    TP_TABELA                    VARCHAR(1),
    TL_OBSERVACOES               BLOB SUB_TYPE 1,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_DEVOLUCOES PRIMARY KEY (ID_DEVOLUCAO)
);
CREATE INDEX IX_DVO_DEVOLUCOES_CODIGO ON DVO_DEVOLUCOES (CD_DEVOLUCAO);
CREATE INDEX IX_DVO_DEVOLUCOES_ESTOQUE ON DVO_DEVOLUCOES (ID_ESTOQUE, DT_DEVOLUCAO);

CREATE TABLE DVO_DEVOLUCOES_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_DEVOLUCAO                 INTEGER,
    ID_PRODUTO                   INTEGER,
    TX_UNIDADE                   VARCHAR(6),
    NR_QUANTIDADE                DOUBLE PRECISION,
    CD_LOTE                      VARCHAR(10),
    VL_UNITARIO                  NUMERIC(15,4),
    VL_TOTAL                     NUMERIC(15,4),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_DEVOLUCOES_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_DEV_PROD_DEVOLUCAO ON DVO_DEVOLUCOES_PRODUTOS (ID_DEVOLUCAO);
CREATE INDEX IX_DVO_DEV_PROD_PRODUTO ON DVO_DEVOLUCOES_PRODUTOS (ID_PRODUTO, CD_LOTE);

/* --------------------------------------------- cadastros do módulo de vendas */

CREATE TABLE DVO_VENDEDORES (
    ID_VENDEDOR                  INTEGER NOT NULL,
    TX_NOME                      VARCHAR(60),
    TP_VENDEDOR                  VARCHAR(1),
    TP_SITUACAO                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_VENDEDORES PRIMARY KEY (ID_VENDEDOR)
);

CREATE TABLE DVO_PONTOSVENDA (
    ID_PONTOVENDA                INTEGER NOT NULL,
    TX_NOME                      VARCHAR(60),
    ID_ESTOQUE                   INTEGER,
    TP_VENDA_INICIO              VARCHAR(1),
    TP_SITUACAO                  VARCHAR(1),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_PONTOSVENDA PRIMARY KEY (ID_PONTOVENDA)
);

CREATE TABLE DVO_VENDEDORES_PDV (
    ID_ITEM                      INTEGER NOT NULL,
    ID_VENDEDOR                  INTEGER,
    ID_PONTOVENDA                INTEGER,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_VENDEDORES_PDV PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_VEND_PDV_VENDEDOR ON DVO_VENDEDORES_PDV (ID_VENDEDOR);

CREATE TABLE DVO_VENDEDORES_FABRICANTES (
    ID_ITEM                      INTEGER NOT NULL,
    ID_VENDEDOR                  INTEGER,
    ID_FABRICANTE                INTEGER,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_VENDEDORES_FABRICANTES PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_VEND_FAB_VENDEDOR ON DVO_VENDEDORES_FABRICANTES (ID_VENDEDOR);

CREATE TABLE DVO_CLIENTES_MOVIMENTO (
    ID_ITEM                      INTEGER NOT NULL,
    ID_CLIENTE                   INTEGER,
    DT_MOVIMENTO                 DATE,
    TX_DESCRICAO                 VARCHAR(100),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_CLIENTES_MOVIMENTO PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_CLI_MOV_CLIENTE ON DVO_CLIENTES_MOVIMENTO (ID_CLIENTE);

CREATE TABLE DVO_CLIENTES_PRODUTOS (
    ID_ITEM                      INTEGER NOT NULL,
    ID_CLIENTE                   INTEGER,
    ID_PRODUTO                   INTEGER,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_CLIENTES_PRODUTOS PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_CLI_PROD_CLIENTE ON DVO_CLIENTES_PRODUTOS (ID_CLIENTE);

CREATE TABLE DVO_ALIQUOTAS_CFOP (
    ID_ITEM                      INTEGER NOT NULL,
    ID_ALIQUOTA                  INTEGER,
    ID_CFOP                      INTEGER,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ALIQUOTAS_CFOP PRIMARY KEY (ID_ITEM)
);
CREATE INDEX IX_DVO_ALIQ_CFOP_ALIQUOTA ON DVO_ALIQUOTAS_CFOP (ID_ALIQUOTA);

-- Acabamentos de um produto.
CREATE TABLE DVO_ACABAMENTOS (
    ID_ACABAMENTO                INTEGER NOT NULL,
    ID_PRODUTO                   INTEGER,
    TX_DESCRICAO                 VARCHAR(60),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ACABAMENTOS PRIMARY KEY (ID_ACABAMENTO)
);

CREATE TABLE DVO_ROTAS (
    ID_ROTA                      INTEGER NOT NULL,
    TX_DESCRICAO                 VARCHAR(60),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ROTAS PRIMARY KEY (ID_ROTA)
);

CREATE TABLE DVO_INDICACOES (
    ID_INDICACAO                 INTEGER NOT NULL,
    TX_NOME                      VARCHAR(60),
    PR_COMISSAO                  DOUBLE PRECISION,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_INDICACOES PRIMARY KEY (ID_INDICACAO)
);

-- Alíquota de ICMS por estado.
CREATE TABLE DVO_ICMS (
    ID_ICMS                      INTEGER NOT NULL,
    TX_ESTADO                    VARCHAR(2),
    PR_ICMS                      DOUBLE PRECISION,
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_ICMS PRIMARY KEY (ID_ICMS)
);

CREATE TABLE DVO_MOTORISTAS (
    ID_MOTORISTA                 INTEGER NOT NULL,
    TX_NOME                      VARCHAR(60),
    ID_USUARIO                   INTEGER,
    DT_ATUALIZACAO               DATE,
    CONSTRAINT PK_DVO_MOTORISTAS PRIMARY KEY (ID_MOTORISTA)
);
