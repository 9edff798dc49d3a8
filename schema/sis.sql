-- Tabelas do sistema (SIS_) e identificações (SMV_).
SET SQL DIALECT 1;
