-- ADD_CAMPAIGN and UPDATE_CAMPAIGN, and deleting a campaign with the delete trigger.

-- Every column lands where its parameter says; the content is a blob of bytes.
create view TEST_CAMPAIGNS as select CAMPAIGNS_ID, CAMPAIGNS_NAME, CAMPAIGNS_TYPE, CAMPAIGNS_SCHEDULE, CAMPAIGNS_ENABLED,
    CAMPAIGNS_START_DATE, CAMPAIGNS_START_TIME, CAMPAIGNS_END_DATE, CAMPAIGNS_END_TIME,
    CAMPAIGNS_FILE_NAME, cast(CAMPAIGNS_DATA as varchar(16) character set octets) as CAMPAIGNS_DATA,
    CAMPAIGNS_VALIGN, CAMPAIGNS_HALIGN, CAMPAIGNS_USE_COUPON, CAMPAIGNS_MESSAGE,
    CAMPAIGNS_DAYS_MON, CAMPAIGNS_DAYS_TUE, CAMPAIGNS_DAYS_WED, CAMPAIGNS_DAYS_THU,
    CAMPAIGNS_DAYS_FRI, CAMPAIGNS_DAYS_SAT, CAMPAIGNS_DAYS_SUN, CAMPAIGNS_FONT_NAME,
    CAMPAIGNS_FONT_SIZE, CAMPAIGNS_FONT_STYLE, CAMPAIGNS_FONT_COLOR, CAMPAIGNS_VALID_IN,
    CAMPAIGNS_START, CAMPAIGNS_END
  from CAMPAIGNS;
execute procedure ADD_CAMPAIGN('Spring sale', 1, '2024-03-01', '08:00', '2024-05-31', '20:00', 2,
  1, 'spring.jpg', x'FFD8FF00FFD9', 1, 2, 1, 'Show this picture', 1, 0, 1, 0, 1, 0, 1, 'Sans',
  14, 3, -16777208, 2, '09:00', '18:00');
set list on;
select * from TEST_CAMPAIGNS;
set list off;

-- The type stays; every other column is overwritten, and a null content keeps the stored one.
execute procedure UPDATE_CAMPAIGN(1, 'Summer sale', 2, '2024-06-01', '07:30', '2024-08-31',
  '21:00', 0, 'summer.jpg', null, 0, 0, 0, 'Bring a friend', 0, 1, 0, 1, 0, 1, 0, 'Serif', 10, 1,
  255, 5, '10:00', '17:00');
set list on;
select * from TEST_CAMPAIGNS;
set list off;
execute procedure UPDATE_CAMPAIGN(1, 'File', 0, null, null, null, null, 1, 'leaflet.pdf',
  x'255044462D', null, null, null, null, 1, 1, 1, 1, 1, 1, 1, null, null, null, null, null, null,
  null);
select CAMPAIGNS_TYPE, CAMPAIGNS_FILE_NAME, CAMPAIGNS_DATA, CAMPAIGNS_VALID_IN from TEST_CAMPAIGNS;

-- Refused: a missing campaign, no name, a name over 80 characters, no file name.
execute procedure UPDATE_CAMPAIGN(99, 'Gone', 0, null, null, null, null, 1, 'gone.pdf', null, null,
  null, null, null, 1, 1, 1, 1, 1, 1, 1, null, null, null, null, null, null, null);
execute procedure ADD_CAMPAIGN(null, 0, null, null, null, null, 0, 1, 'a.txt', null, null, null,
  null, null, 1, 1, 1, 1, 1, 1, 1, null, null, null, null, null, null, null);
execute procedure ADD_CAMPAIGN(rpad('', 81, 'n'), 0, null, null, null, null, 0, 1, 'a.txt', null,
  null, null, null, null, 1, 1, 1, 1, 1, 1, 1, null, null, null, null, null, null, null);
execute procedure ADD_CAMPAIGN('No file', 0, null, null, null, null, 0, 1, null, null, null, null,
  null, null, 1, 1, 1, 1, 1, 1, 1, null, null, null, null, null, null, null);
execute procedure ADD_CAMPAIGN(rpad('', 80, 'n'), 0, null, null, null, null, 0, 1, 'a.txt', null,
  null, null, null, null, 1, 1, 1, 1, 1, 1, 1, null, null, null, null, null, null, null);
select CAMPAIGNS_ID, char_length(CAMPAIGNS_NAME) as NAME_LENGTH from CAMPAIGNS;
delete from CAMPAIGNS where CAMPAIGNS_ID <> 1;

-- Deleting: refused while a radio holds the campaign, then it takes its records along.
-- Campaign 1 gets a record of each kind; campaign 2 keeps its own.
execute procedure TEST_CAMPAIGN('Other', 0, 1);
update CAMPAIGNS set CAMPAIGNS_ENABLED = 0 where CAMPAIGNS_ID <> 1;
set term ^ ;
execute block as
  declare CAMPAIGN_ID integer;
  declare PHONE varchar(19);
  declare RESULT smallint;
  declare STATUS smallint;
  declare COUPON integer;
  declare LOCK_ID integer;
begin
  -- Phone (00:11:22:33:cc:0r) of campaign cc ends with result r; result 3 stays busy with a coupon.
  for select CAMPAIGNS_ID, RESULT from CAMPAIGNS
      cross join (select 0 as RESULT from RDB$DATABASE union all select 1 from RDB$DATABASE
        union all select 2 from RDB$DATABASE union all select 3 from RDB$DATABASE)
    into :CAMPAIGN_ID, :RESULT
  do
  begin
    PHONE = '(00:11:22:33:' || lpad(CAMPAIGN_ID, 2, '0') || ':0' || RESULT || ')';
    execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', :CAMPAIGN_ID, '(AA:00:00:00:00:01)')
      returning_values :STATUS;
    if (RESULT < 3) then
      execute procedure SET_DEVICE(:PHONE, :CAMPAIGN_ID, :RESULT, '(AA:00:00:00:00:01)');
    else
      execute procedure GEN_COUPON_CODE(:PHONE) returning_values :COUPON;
  end
  execute procedure LOCK_CAMPAIGN(0, '(AA:00:00:00:00:01)') returning_values :LOCK_ID, :CAMPAIGN_ID;
end^
set term ; ^

set term ^ ;
create procedure TEST_RECORDS returns (TABLE_NAME varchar(20), CAMPAIGN integer, RECORDS integer)
as
begin
  for select 'CAMPAIGNS', CAMPAIGNS_ID, count(*) from CAMPAIGNS group by 2
    union all select 'PROCESSED', PROCESSED_CAMPAIGNS_ID, count(*) from PROCESSED group by 2
    union all select 'HISTORY', HISTORY_CAMPAIGNS_ID, count(*) from HISTORY group by 2
    union all select 'IGNORED', IGNORED_CAMPAIGNS_ID, count(*) from IGNORED group by 2
    union all select 'REJECTED', REJECTED_CAMPAIGNS_ID, count(*) from REJECTED group by 2
    union all select 'WORK_BLACK_LIST', WORK_BLACK_LIST_CAMPAIGNS_ID, count(*)
      from WORK_BLACK_LIST group by 2
    union all select 'BUSY_DEVICES', BUSY_DEVICES_CAMPAIGNS_ID, count(*) from BUSY_DEVICES group by 2
    union all select 'PENDING_COUPONS', PENDING_COUPONS_CAMPAIGNS_ID, count(*)
      from PENDING_COUPONS group by 2
    union all select 'CAMPAIGN_LOCKS', CAMPAIGN_LOCKS_CAMPAIGNS_ID, count(*)
      from CAMPAIGN_LOCKS group by 2
    into :TABLE_NAME, :CAMPAIGN, :RECORDS
  do
    suspend;
end^
set term ; ^

select * from TEST_RECORDS;
delete from CAMPAIGNS where CAMPAIGNS_ID = 1;
execute procedure UNLOCK_ALL_CAMPAIGN('(AA:00:00:00:00:01)');
delete from CAMPAIGNS where CAMPAIGNS_ID = 1;
select * from TEST_RECORDS;
