-- O papel do sistema: o que as estações precisam para trabalhar (ler e gravar as linhas das
-- tabelas), e nada mais: nem mudar o esquema, nem criar usuários, nem outros bancos do servidor.
-- O usuário de cada estação recebe o papel (qdschema --usuario) e entra com [Dados] Papel=QUINDAR.
-- Pode ser executado de novo num banco existente (qdschema <banco> zz_papel.sql), por exemplo
-- depois que outro módulo da família criar tabelas.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM RDB$ROLES WHERE RDB$ROLE_NAME = 'QUINDAR')) THEN
        EXECUTE STATEMENT 'CREATE ROLE QUINDAR';
END^
COMMIT^
EXECUTE BLOCK AS
DECLARE VARIABLE TABELA VARCHAR(63);
BEGIN
    FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
        WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL
        INTO :TABELA DO
        EXECUTE STATEMENT 'GRANT SELECT, INSERT, UPDATE, DELETE ON ' || TABELA || ' TO ROLE QUINDAR';
END^
COMMIT^
SET TERM ; ^
