-- The demo company books to Navision (demo/settings.sql), which takes no sales line without a
-- partner code: its sales to walk-in customers for cash carry the code of one cash customer.
-- Load after the demo data (kexc demo-data writes the documents anew).
INSERT INTO adresarbor (kodpar, uctoskupina) VALUES ('HOTOVOST', 'TUZEMSKO')
  ON DUPLICATE KEY UPDATE uctoskupina = VALUES(uctoskupina);
UPDATE vn SET kodpar = 'HOTOVOST' WHERE kodpar = '';
UPDATE vu SET kodpar = 'HOTOVOST' WHERE kodpar = '';
