-- Tables and procedures on which the database module's own tests run.

create table ITEMS (
  ITEM_ID integer not null primary key,
  ITEM_NAME varchar(248),
  ITEM_SMALL smallint,
  ITEM_NUMBER integer,
  ITEM_BIG bigint,
  ITEM_DATE date,
  ITEM_TIME time,
  ITEM_STAMP timestamp,
  ITEM_DATA blob sub_type binary
);

create exception E_ITEM_REFUSED 'The item is refused';

set term ^ ;

-- ":MIN_ID" below is the procedure's own variable, not a parameter of the script.
create procedure ITEM_SUMMARY (MIN_ID integer)
returns (TOTAL integer, LAST_NAME varchar(248))
as
begin
  select count(*), max(ITEM_NAME) from ITEMS where ITEM_ID >= :MIN_ID into :TOTAL, :LAST_NAME;
end^

create procedure ITEMS_FROM (MIN_ID integer)
returns (ITEM_ID integer, ITEM_NAME varchar(248))
as
begin
  for select ITEM_ID, ITEM_NAME from ITEMS where ITEM_ID >= :MIN_ID order by ITEM_ID
    into :ITEM_ID, :ITEM_NAME
  do
    suspend;
end^

create trigger ITEMS_BD for ITEMS before delete as
begin
  if (old.ITEM_NAME = 'kept') then
    exception E_ITEM_REFUSED;
end^

set term ; ^
