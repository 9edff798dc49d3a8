-- Tabelas de identificação de documentos (SMV_).
SET SQL DIALECT 1;

-- Identificação exibida pelas janelas de cadastro, procurada pelo título exato da janela.
-- O contador dos ids chama-se "SIS_IDENTIFICACAO", não o nome da tabela.
CREATE TABLE SMV_IDENTIFICACOES (
    ID_IDENTIFICACAO INTEGER NOT NULL,
    TX_FORMULARIO    VARCHAR(60),
    TX_IDENTIFICACAO VARCHAR(100),
    ID_USUARIO       INTEGER,
    DT_ATUALIZACAO   DATE,
    CONSTRAINT PK_SMV_IDENTIFICACOES PRIMARY KEY (ID_IDENTIFICACAO)
);

CREATE INDEX IX_SMV_IDENTIFICACOES_TX_FORM ON SMV_IDENTIFICACOES (TX_FORMULARIO);
