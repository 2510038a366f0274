-- SET_DEVICE: booking results 0, 1 and 2, the coupon from GEN_COUPON_CODE, and the retry limits.
-- Campaign 1 uses coupons valid for 3 hours.

execute procedure TEST_CAMPAIGN('Coupons', 0, 1);
execute procedure TEST_CAMPAIGN('Other', 0, 1);

set term ^ ;
execute block returns (PUSH varchar(40), COUPON_BOOKED smallint, VALID_TO integer,
  PENDING_LEFT integer, BUSY_LEFT integer)
as
  declare PHONE varchar(19);
  declare STATUS smallint;
  declare GENERATED integer;
  declare BOOKED integer;
begin
  PHONE = '(00:11:22:33:44:01)';
  PUSH = 'success with coupon';
  execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
    returning_values :STATUS;
  execute procedure GEN_COUPON_CODE(:PHONE) returning_values :GENERATED;
  execute procedure SET_DEVICE(:PHONE, 1, 0, '(AA:00:00:00:00:01)');
  select PROCESSED_COUPON, PROCESSED_VALID_TO from PROCESSED join DEVICES on DEVICES_ID = PROCESSED_DEVICES_ID
    where DEVICES_MAC = :PHONE into :BOOKED, :VALID_TO;
  COUPON_BOOKED = iif(BOOKED = GENERATED, 1, 0);
  select count(*) from PENDING_COUPONS into :PENDING_LEFT;
  select count(*) from BUSY_DEVICES into :BUSY_LEFT;
  suspend;

  PHONE = '(00:11:22:33:44:02)';
  PUSH = 'success without coupon';
  execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
    returning_values :STATUS;
  execute procedure SET_DEVICE(:PHONE, 1, 0, '(AA:00:00:00:00:01)');
  select PROCESSED_COUPON, PROCESSED_VALID_TO from PROCESSED join DEVICES on DEVICES_ID = PROCESSED_DEVICES_ID
    where DEVICES_MAC = :PHONE into :BOOKED, :VALID_TO;
  COUPON_BOOKED = iif(BOOKED is null, 0, 1);
  select count(*) from PENDING_COUPONS into :PENDING_LEFT;
  select count(*) from BUSY_DEVICES into :BUSY_LEFT;
  suspend;

  -- The coupon of a failed push is dropped, not drawn on a later picture.
  PHONE = '(00:11:22:33:44:03)';
  PUSH = 'ignored with coupon, then success';
  execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
    returning_values :STATUS;
  execute procedure GEN_COUPON_CODE(:PHONE) returning_values :GENERATED;
  execute procedure SET_DEVICE(:PHONE, 1, 1, '(AA:00:00:00:00:01)');
  execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
    returning_values :STATUS;
  execute procedure SET_DEVICE(:PHONE, 1, 0, '(AA:00:00:00:00:01)');
  select PROCESSED_COUPON, PROCESSED_VALID_TO from PROCESSED join DEVICES on DEVICES_ID = PROCESSED_DEVICES_ID
    where DEVICES_MAC = :PHONE into :BOOKED, :VALID_TO;
  COUPON_BOOKED = iif(BOOKED is null, 0, 1);
  select count(*) from PENDING_COUPONS into :PENDING_LEFT;
  select count(*) from BUSY_DEVICES into :BUSY_LEFT;
  suspend;

  -- A radio that stopped mid-push leaves a coupon behind; the phone's next push starts without.
  PHONE = '(00:11:22:33:44:04)';
  PUSH = 'abandoned with coupon, then success';
  execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
    returning_values :STATUS;
  execute procedure GEN_COUPON_CODE(:PHONE) returning_values :GENERATED;
  execute procedure UNLOCK_ALL_DEVICES('(AA:00:00:00:00:01)');
  execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:02)')
    returning_values :STATUS;
  execute procedure SET_DEVICE(:PHONE, 1, 0, '(AA:00:00:00:00:02)');
  select PROCESSED_COUPON, PROCESSED_VALID_TO from PROCESSED join DEVICES on DEVICES_ID = PROCESSED_DEVICES_ID
    where DEVICES_MAC = :PHONE into :BOOKED, :VALID_TO;
  COUPON_BOOKED = iif(BOOKED is null, 0, 1);
  select count(*) from PENDING_COUPONS into :PENDING_LEFT;
  select count(*) from BUSY_DEVICES into :BUSY_LEFT;
  suspend;

  -- Drawing again replaces the phone's number: the last one drawn is the one booked.
  PHONE = '(00:11:22:33:44:05)';
  PUSH = 'coupon drawn twice';
  execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
    returning_values :STATUS;
  execute procedure GEN_COUPON_CODE(:PHONE) returning_values :GENERATED;
  execute procedure GEN_COUPON_CODE(:PHONE) returning_values :GENERATED;
  select count(*) from PENDING_COUPONS where PENDING_COUPONS_COUPON = :GENERATED into :PENDING_LEFT;
  execute procedure SET_DEVICE(:PHONE, 1, 0, '(AA:00:00:00:00:01)');
  select PROCESSED_COUPON, PROCESSED_VALID_TO from PROCESSED join DEVICES on DEVICES_ID = PROCESSED_DEVICES_ID
    where DEVICES_MAC = :PHONE into :BOOKED, :VALID_TO;
  COUPON_BOOKED = iif(BOOKED = GENERATED, 1, 0);
  select count(*) from BUSY_DEVICES into :BUSY_LEFT;
  suspend;
end^
set term ; ^

select HISTORY_CAMPAIGNS_ID, HISTORY_RESULT, count(*) as ATTEMPTS from HISTORY group by 1, 2;

-- Retry limits: ignore retry 3 and reject retry 2, counted per campaign and phone; the phone is
-- on the temporary black list from the attempt that reaches the limit.
update SETTINGS set SETTINGS_IGNORE_RETRY = 3, SETTINGS_REJECT_RETRY = 2;

set term ^ ;
create procedure TEST_PUSH (LABEL varchar(40), MAC varchar(19), CAMPAIGN_ID integer,
  RESULT smallint)
returns (STEP varchar(40), STATUS smallint, IGNORED smallint, REJECTED smallint, LISTED smallint)
as
begin
  STEP = LABEL;
  execute procedure CHECK_DEVICE(:MAC, 'Phone', 0, '', '', :CAMPAIGN_ID, '(AA:00:00:00:00:01)')
    returning_values :STATUS;
  if (STATUS = 5) then
    execute procedure SET_DEVICE(:MAC, :CAMPAIGN_ID, :RESULT, '(AA:00:00:00:00:01)');
  select max(IGNORED_ATTEMPT) from IGNORED join DEVICES on DEVICES_ID = IGNORED_DEVICES_ID
    where DEVICES_MAC = :MAC and IGNORED_CAMPAIGNS_ID = :CAMPAIGN_ID into :IGNORED;
  select max(REJECTED_ATTEMPT) from REJECTED join DEVICES on DEVICES_ID = REJECTED_DEVICES_ID
    where DEVICES_MAC = :MAC and REJECTED_CAMPAIGNS_ID = :CAMPAIGN_ID into :REJECTED;
  select count(*) from WORK_BLACK_LIST join DEVICES on DEVICES_ID = WORK_BLACK_LIST_DEVICES_ID
    where DEVICES_MAC = :MAC and WORK_BLACK_LIST_CAMPAIGNS_ID = :CAMPAIGN_ID into :LISTED;
  suspend;
end^
set term ; ^

select * from TEST_PUSH('ignored 1', '(00:11:22:33:44:10)', 1, 1)
union all select * from TEST_PUSH('ignored 2', '(00:11:22:33:44:10)', 1, 1)
union all select * from TEST_PUSH('ignored 3', '(00:11:22:33:44:10)', 1, 1)
union all select * from TEST_PUSH('listed', '(00:11:22:33:44:10)', 1, 1)
union all select * from TEST_PUSH('other campaign', '(00:11:22:33:44:10)', 2, 1)
union all select * from TEST_PUSH('rejected 1', '(00:11:22:33:44:11)', 1, 2)
union all select * from TEST_PUSH('ignored 1', '(00:11:22:33:44:11)', 1, 1)
union all select * from TEST_PUSH('ignored 2', '(00:11:22:33:44:11)', 1, 1)
union all select * from TEST_PUSH('rejected 2', '(00:11:22:33:44:11)', 1, 2)
union all select * from TEST_PUSH('listed', '(00:11:22:33:44:11)', 1, 0);

-- Refused: a phone never checked, a campaign that does not exist, a result out of range.
execute procedure SET_DEVICE('(00:11:22:33:44:99)', 1, 0, '(AA:00:00:00:00:01)');
execute procedure GEN_COUPON_CODE('(00:11:22:33:44:99)');
execute procedure SET_DEVICE('(00:11:22:33:44:01)', 99, 0, '(AA:00:00:00:00:01)');
execute procedure SET_DEVICE('(00:11:22:33:44:01)', 1, 3, '(AA:00:00:00:00:01)');
select count(*) as HISTORY_ROWS from HISTORY;
