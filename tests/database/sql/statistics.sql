-- FOUND_DEVICES and FOUND_DEVICES_PER_CAMP: per campaign the phones served, the ignored and
-- rejected attempts, and all attempts; a campaign never sent gives zeros.

execute procedure TEST_CAMPAIGN('Busy', 0, 1);
execute procedure TEST_CAMPAIGN('Quiet', 0, 1);

set term ^ ;
execute block as
  declare PHONE varchar(19);
  declare RESULT smallint;
  declare STATUS smallint;
begin
  for select '(00:11:22:33:44:01)', 0 from RDB$DATABASE
    union all select '(00:11:22:33:44:02)', 0 from RDB$DATABASE
    union all select '(00:11:22:33:44:03)', 1 from RDB$DATABASE
    union all select '(00:11:22:33:44:03)', 1 from RDB$DATABASE
    union all select '(00:11:22:33:44:03)', 0 from RDB$DATABASE
    union all select '(00:11:22:33:44:04)', 1 from RDB$DATABASE
    union all select '(00:11:22:33:44:05)', 2 from RDB$DATABASE
    into :PHONE, :RESULT
  do
  begin
    execute procedure CHECK_DEVICE(:PHONE, 'Phone', 0, '', '', 1, '(AA:00:00:00:00:01)')
      returning_values :STATUS;
    execute procedure SET_DEVICE(:PHONE, 1, :RESULT, '(AA:00:00:00:00:01)');
  end
end^
set term ; ^

select campaigns_name, processed_num, ignored_num, rejected_num, total
  from found_devices
  order by campaigns_name;
select campaigns_name, processed_num, ignored_num, rejected_num, total
  from found_devices_per_camp(1);
select campaigns_name, processed_num, ignored_num, rejected_num, total
  from found_devices_per_camp(2);
select count(*) as ROWS_FOR_UNKNOWN from found_devices_per_camp(99);

-- A served row removed by the operator leaves the attempts counted.
delete from PROCESSED where PROCESSED_ID = 1;
select campaigns_name, processed_num, ignored_num, rejected_num, total
  from found_devices_per_camp(1);
