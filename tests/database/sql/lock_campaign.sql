-- LOCK_CAMPAIGN: which schedules are due now, the round robin among due campaigns, and the locks.
-- Every case is set and checked inside one block: current_timestamp stays the same there and in
-- the procedures it calls, so a boundary can be set to "now" exactly. A daily window whose end
-- comes before its start runs across midnight; times of day wrap, so those cases hold at any hour.

execute procedure TEST_CAMPAIGN('Schedule', 0, 1);

set term ^ ;
execute block returns (SCHEDULE varchar(40), DUE smallint) as
  declare NOW timestamp;
  declare TODAY smallint;
  declare KIND smallint;
  declare ENABLED smallint;
  declare STARTS timestamp;
  declare ENDS timestamp;
  declare TODAY_FLAG smallint;
  declare OTHER_FLAG smallint;
  declare DAY_START time;
  declare DAY_END time;
  declare LOCK_ID integer;
  declare CAMP_ID integer;
begin
  NOW = current_timestamp;
  TODAY = extract(weekday from NOW);
  for select * from (
      select 'continuous', 0, 1, null, null, 1, 1, null, null from RDB$DATABASE
      union all select 'continuous, disabled', 0, 0, null, null, 1, 1, null, null from RDB$DATABASE
      union all select 'dates: starts now', 1, 1, :NOW, dateadd(1 day to :NOW), 1, 1, null, null
        from RDB$DATABASE
      union all select 'dates: starts in 1 ms', 1, 1, dateadd(1 millisecond to :NOW),
        dateadd(1 day to :NOW), 1, 1, null, null from RDB$DATABASE
      union all select 'dates: ends now', 1, 1, dateadd(-1 day to :NOW), :NOW, 1, 1, null, null
        from RDB$DATABASE
      union all select 'dates: ends in 1 ms', 1, 1, dateadd(-1 day to :NOW),
        dateadd(1 millisecond to :NOW), 1, 1, null, null from RDB$DATABASE
      union all select 'dates: disabled', 1, 0, dateadd(-1 day to :NOW), dateadd(1 day to :NOW),
        1, 1, null, null from RDB$DATABASE
      union all select 'dates: none', 1, 1, null, null, 1, 1, null, null from RDB$DATABASE
      union all select 'days: today, all day', 2, 1, null, null, 1, 0, time '00:00',
        time '23:59:59.9999' from RDB$DATABASE
      union all select 'days: today, starts now', 2, 1, null, null, 1, 0, cast(:NOW as time),
        time '23:59:59.9999' from RDB$DATABASE
      union all select 'days: today, ends now', 2, 1, null, null, 1, 0, time '00:00',
        cast(:NOW as time) from RDB$DATABASE
      union all select 'days: all but today', 2, 1, null, null, 0, 1, time '00:00',
        time '23:59:59.9999' from RDB$DATABASE
      union all select 'days: across midnight, inside', 2, 1, null, null, 1, 1,
        cast(:NOW as time), dateadd(-1 second to cast(:NOW as time)) from RDB$DATABASE
      union all select 'days: across midnight, outside', 2, 1, null, null, 1, 1,
        dateadd(1 second to cast(:NOW as time)), cast(:NOW as time) from RDB$DATABASE
      union all select 'days: disabled', 2, 0, null, null, 1, 1, time '00:00',
        time '23:59:59.9999' from RDB$DATABASE
    ) as CASES (NAME, KIND, ENABLED, STARTS, ENDS, TODAY_FLAG, OTHER_FLAG, DAY_START, DAY_END)
    into :SCHEDULE, :KIND, :ENABLED, :STARTS, :ENDS, :TODAY_FLAG, :OTHER_FLAG, :DAY_START, :DAY_END
  do
  begin
    update CAMPAIGNS set
        CAMPAIGNS_SCHEDULE = :KIND,
        CAMPAIGNS_ENABLED = :ENABLED,
        CAMPAIGNS_START_DATE = cast(:STARTS as date),
        CAMPAIGNS_START_TIME = cast(:STARTS as time),
        CAMPAIGNS_END_DATE = cast(:ENDS as date),
        CAMPAIGNS_END_TIME = cast(:ENDS as time),
        CAMPAIGNS_DAYS_SUN = iif(:TODAY = 0, :TODAY_FLAG, :OTHER_FLAG),
        CAMPAIGNS_DAYS_MON = iif(:TODAY = 1, :TODAY_FLAG, :OTHER_FLAG),
        CAMPAIGNS_DAYS_TUE = iif(:TODAY = 2, :TODAY_FLAG, :OTHER_FLAG),
        CAMPAIGNS_DAYS_WED = iif(:TODAY = 3, :TODAY_FLAG, :OTHER_FLAG),
        CAMPAIGNS_DAYS_THU = iif(:TODAY = 4, :TODAY_FLAG, :OTHER_FLAG),
        CAMPAIGNS_DAYS_FRI = iif(:TODAY = 5, :TODAY_FLAG, :OTHER_FLAG),
        CAMPAIGNS_DAYS_SAT = iif(:TODAY = 6, :TODAY_FLAG, :OTHER_FLAG),
        CAMPAIGNS_START = :DAY_START,
        CAMPAIGNS_END = :DAY_END;
    execute procedure LOCK_CAMPAIGN(0, '(AA:00:00:00:00:01)') returning_values :LOCK_ID, :CAMP_ID;
    DUE = iif(CAMP_ID > 0, 1, 0);
    execute procedure UNLOCK_CAMPAIGN(:LOCK_ID);
    suspend;
  end
end^
set term ; ^

-- Nothing due: no lock is taken and both outputs are 0.
execute procedure LOCK_CAMPAIGN(0, '(AA:00:00:00:00:01)');
select count(*) as LOCKS from CAMPAIGN_LOCKS;

-- Round robin over A, B, C (continuous) with D disabled and E not due between them.
delete from CAMPAIGNS;
execute procedure TEST_CAMPAIGN('A', 0, 1);
execute procedure TEST_CAMPAIGN('D', 0, 0);
execute procedure TEST_CAMPAIGN('B', 0, 1);
execute procedure TEST_CAMPAIGN('E', 1, 1);
execute procedure TEST_CAMPAIGN('C', 0, 1);

set term ^ ;
execute block returns (PREV varchar(10), NEXT_ONE varchar(10)) as
  declare PREV_ID integer;
  declare LOCK_ID integer;
  declare CAMP_ID integer;
begin
  for select NAME, ID from (
      select 'none' as NAME, 0 as ID from RDB$DATABASE
      union all select 'null', null from RDB$DATABASE
      union all select CAMPAIGNS_NAME, CAMPAIGNS_ID from CAMPAIGNS
      union all select 'unknown', 99 from RDB$DATABASE
    ) order by ID nulls first
    into :PREV, :PREV_ID
  do
  begin
    execute procedure LOCK_CAMPAIGN(:PREV_ID, '(AA:00:00:00:00:01)') returning_values :LOCK_ID, :CAMP_ID;
    select CAMPAIGNS_NAME from CAMPAIGNS where CAMPAIGNS_ID = :CAMP_ID into :NEXT_ONE;
    suspend;
  end
end^
set term ; ^

-- Each call took its own lock; releasing is by id or by radio, and never fails.
execute procedure LOCK_CAMPAIGN(0, '(AA:00:00:00:00:02)');
select CAMPAIGN_LOCKS_MAC, count(*) as LOCKS, count(distinct CAMPAIGN_LOCKS_ID) as IDS
  from CAMPAIGN_LOCKS group by 1;
set term ^ ;
execute block returns (LOCKS_BEFORE integer, LOCKS_AFTER integer) as
  declare ID integer;
begin
  select count(*), min(CAMPAIGN_LOCKS_ID) from CAMPAIGN_LOCKS into :LOCKS_BEFORE, :ID;
  execute procedure UNLOCK_CAMPAIGN(:ID);
  execute procedure UNLOCK_CAMPAIGN(:ID);
  execute procedure UNLOCK_CAMPAIGN(0);
  execute procedure UNLOCK_CAMPAIGN(null);
  execute procedure UNLOCK_CAMPAIGN(123456);
  select count(*) from CAMPAIGN_LOCKS into :LOCKS_AFTER;
  suspend;
end^
set term ; ^
execute procedure UNLOCK_ALL_CAMPAIGN('(AA:00:00:00:00:01)');
execute procedure UNLOCK_ALL_CAMPAIGN('(AA:00:00:00:00:01)');
execute procedure UNLOCK_ALL_CAMPAIGN('');
select CAMPAIGN_LOCKS_MAC, CAMPAIGNS_NAME
  from CAMPAIGN_LOCKS join CAMPAIGNS on CAMPAIGNS_ID = CAMPAIGN_LOCKS_CAMPAIGNS_ID;
