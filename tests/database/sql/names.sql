-- Names in any script are stored and read back byte for byte; lengths count characters.

execute procedure TEST_CAMPAIGN('Весенняя распродажа 春季促销 🌸', 0, 1);

set term ^ ;
execute block returns (NAME varchar(80), SAME_AS_PHONE boolean, SAME_AS_LIST boolean,
  CHARACTERS integer, BYTES integer)
as
  declare PHONE varchar(19);
  declare STATUS smallint;
  declare LIST_ID integer;
  declare STORED varchar(248);
begin
  for select '(00:11:22:33:44:01)', cast('Телефон Алёны' as varchar(80)) from RDB$DATABASE
    union all select '(00:11:22:33:44:02)', '小米手机' from RDB$DATABASE
    union all select '(00:11:22:33:44:03)', '📱 Phone 😀' from RDB$DATABASE
    into :PHONE, :NAME
  do
  begin
    execute procedure CHECK_DEVICE(:PHONE, :NAME, 0, '', '', 1, '(AA:00:00:00:00:01)')
      returning_values :STATUS;
    select DEVICES_NAME from DEVICES where DEVICES_MAC = :PHONE into :STORED;
    SAME_AS_PHONE = (STORED = NAME and octet_length(STORED) = octet_length(NAME));
    execute procedure WHITE_LIST_ADD(:PHONE, :NAME, 1) returning_values :LIST_ID;
    select WHITE_LIST_NAME from WHITE_LIST where WHITE_LIST_ID = :LIST_ID into :STORED;
    SAME_AS_LIST = (STORED = NAME and octet_length(STORED) = octet_length(NAME));
    CHARACTERS = char_length(NAME);
    BYTES = octet_length(NAME);
    suspend;
  end
end^
set term ; ^

select CAMPAIGNS_NAME, char_length(CAMPAIGNS_NAME) as CHARACTERS from CAMPAIGNS;

-- The longest friendly name, in four-byte characters, is cut to its first 80 characters.
execute procedure CHECK_DEVICE('(00:11:22:33:44:04)', rpad('', 248, '😀🐱'), 0, '', '', 1,
  '(AA:00:00:00:00:01)');
select char_length(DEVICES_NAME) as CHARACTERS, octet_length(DEVICES_NAME) as BYTES,
    DEVICES_NAME = rpad('', 80, '😀🐱') as FIRST_80
  from DEVICES where DEVICES_MAC = '(00:11:22:33:44:04)';
