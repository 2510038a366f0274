-- What the program relies on by position: every procedure's parameters in order with their types
-- (field type 7 smallint, 8 integer, 12 date, 13 time, 37 varchar, 261 blob; length in
-- characters), the statistics view's columns, and the settings of a new database.

set width PROCEDURE_NAME 22;
set width PARAMETER_NAME 20;
select trim(P.RDB$PROCEDURE_NAME) as PROCEDURE_NAME,
    iif(P.RDB$PARAMETER_TYPE = 0, 'in', 'out') as DIRECTION,
    trim(P.RDB$PARAMETER_NAME) as PARAMETER_NAME,
    F.RDB$FIELD_TYPE as FIELD_TYPE,
    F.RDB$CHARACTER_LENGTH as LENGTH
  from RDB$PROCEDURE_PARAMETERS P
  join RDB$FIELDS F on F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE
  where P.RDB$PROCEDURE_NAME not starting with 'TEST_'
  order by P.RDB$PROCEDURE_NAME, P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER;

set width COLUMN_NAME 20;
select trim(RDB$FIELD_NAME) as COLUMN_NAME
  from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'FOUND_DEVICES'
  order by RDB$FIELD_POSITION;

set list on;
select * from SETTINGS;
set list off;
select count(*) as SETTINGS_ROWS from SETTINGS;
