-- Helpers shared by the database test scripts, applied after the schema.

set term ^ ;

-- A continuous or scheduled promotion with coupons valid for 3 hours, stored by ADD_CAMPAIGN.
create procedure TEST_CAMPAIGN (NAME varchar(80), SCHEDULE smallint, ENABLED smallint)
returns (ID integer)
as
begin
  execute procedure ADD_CAMPAIGN(:NAME, :SCHEDULE, null, null, null, null, 2, :ENABLED,
      'promo.jpg', null, 1, 1, 1, 'Show this picture', 1, 1, 1, 1, 1, 1, 1, 'Sans', 12, 0, 0, 3,
      null, null)
    returning_values :ID;
end^

-- CHECK_DEVICE for a phone named "Phone" of class 0x5A020C, as a labelled row.
create procedure TEST_CHECK (LABEL varchar(60), MAC varchar(19), CAMPAIGN_ID integer,
  DONGLE_MAC varchar(19))
returns (STEP varchar(60), STATUS smallint)
as
begin
  STEP = LABEL;
  execute procedure CHECK_DEVICE(:MAC, 'Phone', 5898764, '', '', :CAMPAIGN_ID, :DONGLE_MAC)
    returning_values :STATUS;
  suspend;
end^

set term ; ^
