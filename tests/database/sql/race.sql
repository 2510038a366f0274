-- Two attachments checking the same phone at once: the second one sees the first one's work only
-- as a conflict, which CHECK_DEVICE answers with 0 and undoes. The second attachment is opened by
-- EXECUTE STATEMENT ON EXTERNAL in this same process, in a transaction of its own with the
-- parameters of ours (no wait, so a conflict fails at once instead of waiting for us).

execute procedure TEST_CAMPAIGN('Spring', 0, 1);
execute procedure CHECK_DEVICE('(00:11:22:33:44:01)', 'Known phone', 0, '', '', 1, '(AA:00:00:00:00:09)');
execute procedure UNLOCK_ALL_DEVICES('(AA:00:00:00:00:09)');
commit;

set transaction no wait read committed record_version;
set term ^ ;
execute block returns (PHONE varchar(19), FIRST_RADIO smallint, SECOND_RADIO smallint) as
begin
  for select '(00:11:22:33:44:01)' from RDB$DATABASE
    union all
    select '(00:11:22:33:44:02)' from RDB$DATABASE
    into :PHONE
  do
  begin
    execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
      returning_values :FIRST_RADIO;
    execute statement ('execute procedure CHECK_DEVICE(?, ''Phone'', 0, '''', '''', 1, ?)')
        (:PHONE, '(AA:00:00:00:00:02)')
      on external rdb$get_context('SYSTEM', 'DB_NAME') as user 'SYSDBA'
      with autonomous transaction
      into :SECOND_RADIO;
    suspend;
  end
end^
set term ; ^
commit;

-- The second attachment's attempts left nothing behind: one sighting each, one busy mark each.
select DEVICES_MAC, DEVICES_COUNT, BUSY_DEVICES_MAC
  from DEVICES left join BUSY_DEVICES on BUSY_DEVICES_DEVICES_ID = DEVICES_ID
  order by DEVICES_MAC;
