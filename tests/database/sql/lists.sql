-- The black and white list procedures: add returns the new id, update and delete act on one id,
-- and an id that does not exist changes nothing.

execute procedure BLACK_LIST_ADD('(00:11:22:33:44:01)', 'Boss', 1);
execute procedure BLACK_LIST_ADD('(00:11:22:33:44:02)', rpad('', 248, 'b'), 0);
execute procedure BLACK_LIST_UPDATE(1, '(00:11:22:33:44:03)', 'Former boss', 0);
execute procedure BLACK_LIST_UPDATE(99, '(00:11:22:33:44:09)', 'Nobody', 1);
execute procedure BLACK_LIST_DELETE(99);
select BLACK_LIST_ID, BLACK_LIST_MAC, char_length(BLACK_LIST_NAME) as NAME_LENGTH,
    left(BLACK_LIST_NAME, 12) as NAME_START, BLACK_LIST_ENABLED
  from BLACK_LIST order by BLACK_LIST_ID;
execute procedure BLACK_LIST_DELETE(1);
select BLACK_LIST_ID, BLACK_LIST_MAC from BLACK_LIST;

execute procedure WHITE_LIST_ADD('(00:11:22:33:44:01)', 'Regular', 1);
execute procedure WHITE_LIST_ADD('(00:11:22:33:44:02)', rpad('', 248, 'w'), 0);
execute procedure WHITE_LIST_UPDATE(1, '(00:11:22:33:44:03)', 'Former regular', 0);
execute procedure WHITE_LIST_UPDATE(99, '(00:11:22:33:44:09)', 'Nobody', 1);
execute procedure WHITE_LIST_DELETE(99);
select WHITE_LIST_ID, WHITE_LIST_MAC, char_length(WHITE_LIST_NAME) as NAME_LENGTH,
    left(WHITE_LIST_NAME, 12) as NAME_START, WHITE_LIST_ENABLED
  from WHITE_LIST order by WHITE_LIST_ID;
execute procedure WHITE_LIST_DELETE(1);
select WHITE_LIST_ID, WHITE_LIST_MAC from WHITE_LIST;

-- An address longer than the address text is refused.
execute procedure BLACK_LIST_ADD('(00:11:22:33:44:01:02)', 'Too long', 1);
