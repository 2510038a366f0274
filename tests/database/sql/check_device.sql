-- CHECK_DEVICE: the statuses in their order of precedence, the busy mark and the phone's record.
-- Radios (AA:..:01) and (AA:..:02); phones (00:11:22:33:44:0n).

execute procedure TEST_CAMPAIGN('Spring', 0, 1);
execute procedure TEST_CAMPAIGN('Summer', 0, 1);

select * from TEST_CHECK('new phone', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:01)');

-- Every other reason to refuse the phone, all at once; the busy mark still wins.
execute procedure BLACK_LIST_ADD('(00:11:22:33:44:01)', 'Boss', 1);
update SETTINGS set SETTINGS_USE_WL = 1;
insert into WORK_BLACK_LIST (WORK_BLACK_LIST_CAMPAIGNS_ID, WORK_BLACK_LIST_DEVICES_ID,
    WORK_BLACK_LIST_DATE_TIME)
  values (1, 1, dateadd(-23 hour to current_timestamp));
insert into IGNORED (IGNORED_CAMPAIGNS_ID, IGNORED_DEVICES_ID, IGNORED_ATTEMPT) values (1, 1, 4);
insert into REJECTED (REJECTED_CAMPAIGNS_ID, REJECTED_DEVICES_ID, REJECTED_ATTEMPT) values (1, 1, 1);
insert into IGNORED (IGNORED_CAMPAIGNS_ID, IGNORED_DEVICES_ID, IGNORED_ATTEMPT) values (2, 1, 2);
insert into REJECTED (REJECTED_CAMPAIGNS_ID, REJECTED_DEVICES_ID, REJECTED_ATTEMPT) values (2, 1, 1);
insert into PROCESSED (PROCESSED_CAMPAIGNS_ID, PROCESSED_DEVICES_ID, PROCESSED_DATE_TIME)
  values (1, 1, current_timestamp);

select * from TEST_CHECK('busy for another radio', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
select * from TEST_CHECK('busy, other campaign', '(00:11:22:33:44:01)', 2, '(AA:00:00:00:00:02)');
execute procedure UNLOCK_ALL_DEVICES('(AA:00:00:00:00:01)');
select * from TEST_CHECK('black list', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
update SETTINGS set SETTINGS_USE_BL = 0;
select * from TEST_CHECK('black list off', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
update SETTINGS set SETTINGS_USE_BL = 1;
execute procedure BLACK_LIST_UPDATE(1, '(00:11:22:33:44:01)', 'Boss', 0);
select * from TEST_CHECK('black entry disabled', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
execute procedure WHITE_LIST_ADD('(00:11:22:33:44:01)', 'Boss', 0);
select * from TEST_CHECK('white entry disabled', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
execute procedure WHITE_LIST_UPDATE(1, '(00:11:22:33:44:01)', 'Boss', 1);
select * from TEST_CHECK('temporary black list', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');

-- A listing older than the reject timeout (24 h) goes, with the counts of that campaign only.
update WORK_BLACK_LIST set WORK_BLACK_LIST_DATE_TIME = dateadd(-25 hour to current_timestamp);
select * from TEST_CHECK('listing expired, served', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
select 'WORK_BLACK_LIST' as TABLE_NAME, WORK_BLACK_LIST_CAMPAIGNS_ID as CAMPAIGN, 0 as ATTEMPT
  from WORK_BLACK_LIST
union all
select 'IGNORED', IGNORED_CAMPAIGNS_ID, IGNORED_ATTEMPT from IGNORED
union all
select 'REJECTED', REJECTED_CAMPAIGNS_ID, REJECTED_ATTEMPT from REJECTED;

delete from PROCESSED;
select * from TEST_CHECK('served row deleted', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
select * from TEST_CHECK('same radio again', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:02)');
select * from TEST_CHECK('first radio', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:01)');
-- SET_DEVICE of another radio leaves the mark alone; the holder's own releases it.
execute procedure SET_DEVICE('(00:11:22:33:44:01)', 1, 1, '(AA:00:00:00:00:01)');
select * from TEST_CHECK('after foreign SET_DEVICE', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:01)');
execute procedure SET_DEVICE('(00:11:22:33:44:01)', 1, 1, '(AA:00:00:00:00:02)');
select * from TEST_CHECK('after SET_DEVICE', '(00:11:22:33:44:01)', 1, '(AA:00:00:00:00:01)');

-- A radio whose address could not be read holds and releases marks under the empty text.
update SETTINGS set SETTINGS_USE_WL = 0;
execute procedure UNLOCK_ALL_DEVICES('');
select * from TEST_CHECK('radio without address', '(00:11:22:33:44:02)', 1, '');
select * from TEST_CHECK('other radio', '(00:11:22:33:44:02)', 1, '(AA:00:00:00:00:01)');
execute procedure UNLOCK_ALL_DEVICES('');
select * from TEST_CHECK('released', '(00:11:22:33:44:02)', 1, '(AA:00:00:00:00:01)');

-- The phone's record: first seen kept, last seen, class and name updated, the name cut to 80.
update DEVICES set DEVICES_FIRST_TIME = '2020-01-01', DEVICES_LAST_TIME = '2020-01-01'
  where DEVICES_MAC = '(00:11:22:33:44:02)';
execute procedure CHECK_DEVICE('(00:11:22:33:44:02)', rpad('', 248, '0123456789'), 0, '', '', 2,
  '(AA:00:00:00:00:01)');
set list on;
select DEVICES_NAME, char_length(DEVICES_NAME) as NAME_LENGTH, DEVICES_COD,
    DEVICES_FIRST_TIME, DEVICES_LAST_TIME > timestamp '2020-01-01' as LAST_TIME_UPDATED,
    DEVICES_COUNT
  from DEVICES where DEVICES_MAC = '(00:11:22:33:44:02)';
set list off;

-- A campaign that does not exist is refused with an error, and nothing is recorded.
execute procedure CHECK_DEVICE('(00:11:22:33:44:09)', 'Phone', 0, '', '', 99, '(AA:00:00:00:00:01)');
select count(*) as UNKNOWN_PHONES from DEVICES where DEVICES_MAC = '(00:11:22:33:44:09)';
