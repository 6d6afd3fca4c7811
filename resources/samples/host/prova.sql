-- The demo data of the host's sample report: customers and their orders.
CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT NOT NULL);
CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL REFERENCES customers(id),
                    day DATE NOT NULL, description TEXT NOT NULL, qty INTEGER NOT NULL, price REAL NOT NULL);
INSERT INTO customers VALUES
  (1, 'Rossi Arredamenti S.r.l.', 'Milano'),
  (2, 'Bianchi & Figli', 'Torino'),
  (3, 'Ferrari Ottica', 'Bologna'),
  (4, 'Esposito Alimentari', 'Napoli'),
  (5, 'Romano Costruzioni S.p.A.', 'Roma'),
  (6, 'Colombo Tessuti', 'Como'),
  (7, 'Ricci Informatica', 'Firenze'),
  (8, 'Marino Pesca', 'Bari'),
  (9, 'Greco Ceramiche', 'Palermo'),
  (10, 'Bruno Trasporti', 'Verona'),
  (11, 'Gallo Vini', 'Asti'),
  (12, 'Conti Editore', 'Padova');
-- Each customer gets between three and eleven orders, spread over 2026.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80)
INSERT INTO orders(customer_id, day, description, qty, price)
SELECT c.id,
       date('2026-01-05', '+' || ((n.i * 37 + c.id * 11) % 340) || ' days'),
       CASE (n.i + c.id) % 8
         WHEN 0 THEN 'Carta A4 80 g, risma da 500 fogli'
         WHEN 1 THEN 'Toner nero per stampante laser'
         WHEN 2 THEN 'Sedia ergonomica da ufficio'
         WHEN 3 THEN 'Monitor 27 pollici'
         WHEN 4 THEN 'Raccoglitori ad anelli, confezione da 10'
         WHEN 5 THEN 'Penne a sfera blu, scatola da 50'
         WHEN 6 THEN 'Lampada da scrivania a LED'
         ELSE 'Cartucce colore, confezione tripla'
       END,
       1 + (n.i * 7 + c.id) % 12,
       round(2.5 + ((n.i * 53 + c.id * 29) % 400) / 1.7, 2)
FROM customers c JOIN n ON n.i <= 3 + (c.id * 5) % 9
ORDER BY c.id, n.i;
